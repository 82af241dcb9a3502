#pragma once

// The servo frame: each servo gets one pulse every frame, and the firmware's
// motions advance a step a frame. Plain C++14 with no AVR header, so that the
// emulated board reads the same period.
#include <stdint.h>

namespace arm {
namespace servoTimer {

constexpr uint32_t frameMs = 20;
constexpr uint16_t frameTicks = 40000; // frameMs in the timer's 0.5 µs ticks

} // namespace servoTimer
} // namespace arm
