#pragma once

// The arm's four joints as the wire and the operator name them. Freestanding:
// the panel, the simulator and the controller firmware all build this folder.
#include <stddef.h>
#include <stdint.h>

namespace protocol {

// In frame order.
constexpr uint8_t jointCount = 4;
enum : uint8_t { base = 0, shoulder = 1, elbow = 2, gripper = 3 };

// The joints' names in frame order, as logs, options and messages spell them.
constexpr const char* jointNames[jointCount] = {"base", "shoulder", "elbow", "gripper"};

// Whole degrees as the operator types them: the base as its angle, not the
// frame's base + 360.
struct Joints {
    int16_t value[jointCount];
};

// Where a controller stands before its first frame.
constexpr Joints restPose{{0, 0, 0, 160}};

} // namespace protocol
