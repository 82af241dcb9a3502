#pragma once

// What an arm's configuration must be before the firmware is built for it:
// included after armConfig.h, it refuses a configuration that would drive a
// servo outside the limits the user set, reverse the commands, stretch the
// servo frame or wrap the firmware's arithmetic. Each message says what is
// wrong and what is allowed. Plain C++14, so that any compiler checks it.
#include "configTypes.h"

#include <stdint.h>

namespace arm {
namespace checks {

constexpr uint8_t servoCount = 4;

// What hobby servos take: narrower than this some stall against their stops,
// wider is no servo's signal.
constexpr uint16_t fewestMicros = 400;
constexpr uint16_t mostMicros = 2600;
// Four pulses one after another within the 20 ms frame, with room for the
// frame's bookkeeping.
constexpr uint32_t trainMicros = 18000;
// A full 180° in the shortest motion (100 ms): a faster speed would be no
// faster, only a bigger step each servo frame.
constexpr uint16_t fastestDegPerS = 1800;
// The bootloader blinks the LED on D13 at every reset, which a servo there
// would take for pulses.
constexpr BoardPin ledPin = 13;

constexpr bool pinsUsable() {
    for (uint8_t i = 0; i < servoCount; ++i) {
        if (!usablePin(config::pins[i])) {
            return false;
        }
        for (uint8_t j = 0; j < i; ++j) {
            if (config::pins[i] == config::pins[j]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(pinsUsable(), "servo pins are 2..19 (D2..D13, A0..A5), each used once: D0 and D1 "
                            "carry the serial line");

constexpr bool ledPinFree() {
    for (uint8_t i = 0; i < servoCount; ++i) {
        if (config::pins[i] == ledPin) {
            return false;
        }
    }
    return true;
}
static_assert(ledPinFree(), "no servo on D13: the bootloader blinks its LED there at every reset; "
                            "use D2..D12 or A0..A5");

constexpr bool pinsOnOnePort() {
    for (uint8_t i = 1; i < servoCount; ++i) {
        if (portBit(config::pins[i]).portAddress != portBit(config::pins[0]).portAddress) {
            return false;
        }
    }
    return true;
}
static_assert(pinsOnOnePort(),
              "the four servo pins share a port: all of D2..D7, D8..D12 or A0..A5");

static_assert(config::shortestPulseMicros >= fewestMicros,
              "shortestPulseMicros is at least 400: hobby servos take 400..2600 us");
static_assert(config::longestPulseMicros <= mostMicros,
              "longestPulseMicros is at most 2600: hobby servos take 400..2600 us");
static_assert(config::shortestPulseMicros < config::longestPulseMicros,
              "shortestPulseMicros is below longestPulseMicros");
static_assert(uint32_t{config::longestPulseMicros} * servoCount <= trainMicros,
              "four of the longest pulses fit in 18 ms: longestPulseMicros is at most 4500");

static_assert(config::speedDegPerS >= 1 && config::speedDegPerS <= fastestDegPerS,
              "speedDegPerS is 1..1800: 0 never arrives, and above 1800 a full 180 degrees "
              "would take less than the shortest motion (100 ms)");

constexpr bool calibrationsUsable() {
    for (uint8_t i = 0; i < servoCount; ++i) {
        if (config::calibration[i].degreesA == config::calibration[i].degreesB ||
            config::calibration[i].microsA == config::calibration[i].microsB) {
            return false;
        }
    }
    return true;
}
static_assert(calibrationsUsable(),
              "each calibration needs two different values and two different widths");

// The width of a position within the limits is worked out in 32 bits: the
// width's span in ticks times the distance from the calibration's first value
// in hundredths of a degree must stay below 2^31.
constexpr int64_t magnitude(int64_t v) {
    return v < 0 ? -v : v;
}
constexpr bool widthArithmeticFits() {
    for (uint8_t i = 0; i < servoCount; ++i) {
        const Calibration& c = config::calibration[i];
        const int64_t span = magnitude(2 * (int64_t{c.microsB} - c.microsA));
        const int64_t low = magnitude((int64_t{config::limits[i].low} - c.degreesA) * 100);
        const int64_t high = magnitude((int64_t{config::limits[i].high} - c.degreesA) * 100);
        if (span * (low > high ? low : high) >= (int64_t{1} << 31)) {
            return false;
        }
    }
    return true;
}

// Per joint, so that the compiler names the joint and shows the numbers:
// "In instantiation of 'shoulderParkedPoseWithinLimits<0, 60, 120>'" is the
// parked value, then the low and the high limit.
#define ARM_CHECK_JOINT(index, joint)                                                              \
    template <int parked, int low, int high> struct joint##ParkedPoseWithinLimits {                \
        static_assert(low <= high, #joint ": limits are {low, high} with low <= high; written "    \
                                          "high to low they reverse the commands");                \
        static_assert(low > high || (parked >= low && parked <= high),                             \
                      #joint ": parkedPose lies outside the limits; the parked pose must lie "     \
                             "within {low, high}, where the first motion sets off from");          \
        static constexpr bool checked = true;                                                      \
    };                                                                                             \
    static_assert(                                                                                 \
        joint##ParkedPoseWithinLimits<config::parkedPose[index], config::limits[index].low,        \
                                      config::limits[index].high>::checked,                        \
        #joint " checked")

ARM_CHECK_JOINT(0, base);
ARM_CHECK_JOINT(1, shoulder);
ARM_CHECK_JOINT(2, elbow);
ARM_CHECK_JOINT(3, gripper);

#undef ARM_CHECK_JOINT

static_assert(widthArithmeticFits(),
              "a calibration's widths and the limits are too far apart for the 32-bit width "
              "arithmetic: keep the widths within 400..2600 us and the limits within a servo's "
              "travel");

} // namespace checks
} // namespace arm
