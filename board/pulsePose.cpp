/*
 * Turns each pulse's width into whole degrees for its joint. When the last joint's pulse closes a
 * frame, take() reports the pose if it differs from the one shown before.
 */
#include "pulsePose.h"

#include "armConfig.h"
#include "calibration.h"

#include <cmath>

double PulsePose::degrees(int joint, double micros) {
    return arm::degreesAt(arm::config::calibration[joint], micros);
}

bool PulsePose::take(const BoardPulse& pulse, protocol::Joints& pose) {
    if (pulse.joint < 0 || pulse.joint >= protocol::jointCount) {
        return false;
    }
    // Rounded to whole degrees, e.g. 2200 µs gives 160.
    seen.value[pulse.joint] =
        static_cast<int16_t>(std::lround(degrees(pulse.joint, pulse.micros())));
    // The last servo's pulse ends the frame's train.
    if (pulse.joint != protocol::jointCount - 1) {
        return false;
    }
    // Because any starts false, the first complete frame is reported even if it equals the rest
    // pose.
    bool changed = !any;
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        changed = changed || seen.value[joint] != shown.value[joint];
    }
    any = true;
    shown = seen;
    pose = shown;
    return changed;
}
