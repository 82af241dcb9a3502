/*
 * Reports a joint's pulse only when its width in ticks differs from the last one reported for that
 * joint; lastTicks starts at zero, so each joint's first nonzero width is reported.
 */
#include "pulseLog.h"

#include "protocol/joints.h"

#include <cstdio>

std::string PulseLog::line(const BoardPulse& pulse) {
    if (pulse.joint < 0 || pulse.joint >= protocol::jointCount ||
        lastTicks[pulse.joint] == pulse.ticks()) {
        return "";
    }
    lastTicks[pulse.joint] = pulse.ticks();
    char text[80];
    std::snprintf(text, sizeof text, "pulse %s %.1f %.6f", protocol::jointNames[pulse.joint],
                  pulse.tickMicros(), EmulatedBoard::seconds(pulse.rise));
    return text;
}
