#pragma once

// An arm being calibrated: every joint held to a narrow range, as "Building
// the arm" tells a new user to start, parked inside it. Pins as the default,
// which the board watches.
#include "configTypes.h"

namespace arm {
namespace config {

constexpr BoardPin pins[4] = {8, 9, 10, 11};
constexpr Calibration calibration[4] = {
    {0, 544, 180, 2400}, // base
    {0, 600, 180, 2400}, // shoulder
    {0, 650, 180, 2350}, // elbow
    {0, 600, 180, 2400}, // gripper
};
constexpr uint16_t shortestPulseMicros = 500;
constexpr uint16_t longestPulseMicros = 2500;
constexpr Range limits[4] = {{60, 120}, {60, 120}, {60, 120}, {90, 150}};
constexpr uint16_t speedDegPerS = 90;
constexpr int16_t parkedPose[4] = {90, 90, 90, 120};

} // namespace config
} // namespace arm
