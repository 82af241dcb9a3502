#pragma once

// The fastest arm allowed, with the widest pulses allowed: 1800°/s, 400 to
// 2600 µs. Pins as the default, which the board watches.
#include "configTypes.h"

namespace arm {
namespace config {

constexpr BoardPin pins[4] = {8, 9, 10, 11};
constexpr Calibration calibration[4] = {
    {0, 500, 180, 2500}, // base
    {0, 500, 180, 2500}, // shoulder
    {0, 2500, 180, 500}, // elbow, mounted backwards
    {0, 500, 180, 2500}, // gripper
};
constexpr uint16_t shortestPulseMicros = 400;
constexpr uint16_t longestPulseMicros = 2600;
constexpr Range limits[4] = {{0, 180}, {0, 180}, {0, 180}, {0, 180}};
constexpr uint16_t speedDegPerS = 1800;
constexpr int16_t parkedPose[4] = {0, 0, 0, 160};

} // namespace config
} // namespace arm
