/*
 * Clamps each joint that has a range set to the nearer end of that range, in place, and returns
 * one bit per joint that was moved.
 */
#include "jointLimits.h"

namespace protocol {

StoppedJoints clampToLimits(Joints& wanted, const JointLimits& limits) {
    StoppedJoints result = 0;
    for (uint8_t joint = 0; joint < jointCount; ++joint) {
        if (!limits.set[joint]) {
            continue;
        }
        int16_t& value = wanted.value[joint];
        const JointRange& range = limits.range[joint];
        if (value < range.low) {
            value = range.low;
        } else if (value > range.high) {
            value = range.high;
        } else {
            // A value inside its range leaves its bit clear.
            continue;
        }
        result = static_cast<StoppedJoints>(result | (1u << joint));
    }
    return result;
}

} // namespace protocol
