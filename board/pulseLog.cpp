#include "pulseLog.h"

#include "protocol/joints.h"

#include <cstdio>

std::string PulseLog::line(const BoardPulse& pulse) {
    if (pulse.joint < 0 || pulse.joint >= protocol::jointCount ||
        lastWidth[pulse.joint] == pulse.widthCycles) {
        return "";
    }
    lastWidth[pulse.joint] = pulse.widthCycles;
    char text[80];
    std::snprintf(text, sizeof text, "pulse %s %.1f %.6f", protocol::jointNames[pulse.joint],
                  pulse.micros(), EmulatedBoard::seconds(pulse.rise));
    return text;
}
