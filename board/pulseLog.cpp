#include "pulseLog.h"

#include <cstdio>

namespace {

const char* const jointNames[4] = {"base", "shoulder", "elbow", "gripper"};

} // namespace

std::string PulseLog::line(const BoardPulse& pulse) {
    if (pulse.joint < 0 || pulse.joint >= 4 || lastWidth[pulse.joint] == pulse.widthCycles) {
        return "";
    }
    lastWidth[pulse.joint] = pulse.widthCycles;
    char text[80];
    std::snprintf(text, sizeof text, "pulse %s %.1f %.6f", jointNames[pulse.joint], pulse.micros(),
                  EmulatedBoard::seconds(pulse.rise));
    return text;
}
