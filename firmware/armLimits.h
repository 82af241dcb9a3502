#pragma once

// The joint limits of the arm's configuration as the protocol core takes
// them, every joint limited: the firmware clamps to them, and the emulated
// board reads its echoes through them.
#include "armConfig.h"

#include "protocol/jointLimits.h"

namespace arm {

inline protocol::JointLimits configuredLimits() {
    protocol::JointLimits chosen{};
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        chosen.set[joint] = true;
        chosen.range[joint] = {config::limits[joint].low, config::limits[joint].high};
    }
    return chosen;
}

} // namespace arm
