#pragma once

// A user's arm, as ARM_CONFIG passes it to the firmware's build: the elbow
// mounted backwards, the shoulder held to 15..165, half the default speed,
// and another parked pose. Same pins as the default, which the board watches.
#include "configTypes.h"

namespace arm {
namespace config {

constexpr BoardPin pins[4] = {8, 9, 10, 11};
constexpr Calibration calibration[4] = {
    {0, 500, 180, 2500},   // base
    {0, 600, 180, 2400},   // shoulder
    {30, 2100, 150, 900},  // elbow, mounted backwards
    {90, 1500, 180, 2400}, // gripper
};
constexpr uint16_t shortestPulseMicros = 500;
constexpr uint16_t longestPulseMicros = 2500;
constexpr Range limits[4] = {{0, 180}, {15, 165}, {0, 180}, {0, 180}};
constexpr uint16_t speedDegPerS = 45;
constexpr int16_t parkedPose[4] = {90, 90, 90, 90};

} // namespace config
} // namespace arm
