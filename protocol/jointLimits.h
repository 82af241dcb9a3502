#pragma once

// A servo's travel: a value outside its range stops at the nearer end.
// Ranges are in the values the operator types (the base as its angle).
#include "joints.h"

#include <stdint.h>

namespace protocol {

struct JointRange {
    int16_t low;
    int16_t high;
};

struct JointLimits {
    bool set[jointCount];
    JointRange range[jointCount];
};

constexpr JointLimits noLimits{{false, false, false, false}, {}};

// Bit j set: joint j was outside its range and stopped at its end.
using StoppedJoints = uint8_t;

// Clamps wanted into limits in place; says which joints were stopped.
StoppedJoints clampToLimits(Joints& wanted, const JointLimits& limits);

inline bool stopped(StoppedJoints joints, uint8_t joint) {
    return (joints >> joint) & 1u;
}

} // namespace protocol
