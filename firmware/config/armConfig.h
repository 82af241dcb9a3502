#pragma once

// The arm the firmware drives. For an arm of your own, copy this file, change
// the values and build with `make firmware ARM_CONFIG=path/to/yourArm.h`; the
// file is used in place of this one. Joints are in frame order: base,
// shoulder, elbow, gripper. Degrees are the values typed in the panel, the
// base as its angle (not the frame's base + 360).
#include "configTypes.h"

namespace arm {
namespace config {

// Servo signal pins (D8, D9, D10, D11 on a Uno or a Nano). All four on one of
// D2..D7, D8..D12 or A0..A5 (14..19), so that their edges are exact; never
// D0 and D1 (the serial line) nor D13 (the bootloader blinks its LED there).
constexpr BoardPin pins[4] = {8, 9, 10, 11};

// Pulse width in microseconds at two values in degrees, per joint. Found by
// sending each of the two values and turning the number until the joint
// stands there (docs/building-the-arm.md). Widths outside
// shortestPulseMicros..longestPulseMicros are never sent; those two lie
// within 400..2600, what hobby servos take.
constexpr Calibration calibration[4] = {
    {0, 600, 180, 2400}, // base
    {0, 600, 180, 2400}, // shoulder
    {0, 600, 180, 2400}, // elbow
    {0, 600, 180, 2400}, // gripper
};
constexpr uint16_t shortestPulseMicros = 500;
constexpr uint16_t longestPulseMicros = 2500;

// Each joint's travel in degrees, {low, high}; a value beyond it is
// acknowledged and the joint stops at the end of its range. No pulse ever
// goes beyond it. A servo's travel is 0..180.
constexpr Range limits[4] = {{0, 180}, {0, 180}, {0, 180}, {0, 180}};

// Degrees per second of the joint that moves furthest, 1..1800; the others
// arrive with it.
constexpr uint16_t speedDegPerS = 90;

// Where the arm is taken to stand at power-up when it remembers no pose of
// its own (a new chip, another arm), in degrees, within the limits: no servo
// gets a pulse until the first frame, and the first motion sets off from
// here. Zero sends the default one.
constexpr int16_t parkedPose[4] = {0, 0, 0, 160};

} // namespace config
} // namespace arm
