#pragma once

// A joint's position turned into its servo's pulse width and back, along the
// two-point line of its calibration. Widths are in timer ticks of 0.5 µs, the
// servo driver's resolution. Plain C++14, shared with the emulated board.
#include "configTypes.h"

#include <stdint.h>

namespace arm {

constexpr uint8_t ticksPerMicro = 2;

namespace detail {

// Rounded to the nearest, halves away from zero.
constexpr int32_t roundedQuotient(int32_t num, int32_t den) {
    return (num < 0) == (den < 0) ? (num + den / 2) / den : (num - den / 2) / den;
}

} // namespace detail

// The width for a position in thousandths of a degree, kept within
// [shortestMicros, longestMicros]. Worked in hundredths of a degree, so that
// a 32-bit product holds any int16_t degrees and any width.
constexpr uint16_t pulseTicks(const Calibration& c, int32_t milliDegrees, uint16_t shortestMicros,
                              uint16_t longestMicros) {
    const int32_t span = ticksPerMicro * (int32_t(c.microsB) - int32_t(c.microsA));
    const int32_t along = milliDegrees / 10 - int32_t(c.degreesA) * 100;
    const int32_t over = (int32_t(c.degreesB) - int32_t(c.degreesA)) * 100;
    const int32_t ticks =
        ticksPerMicro * int32_t(c.microsA) + detail::roundedQuotient(span * along, over);
    const int32_t shortest = ticksPerMicro * int32_t(shortestMicros);
    const int32_t longest = ticksPerMicro * int32_t(longestMicros);
    return static_cast<uint16_t>(ticks < shortest ? shortest : ticks > longest ? longest : ticks);
}

// The position, in degrees, whose width this is: what the board's view shows
// for a pulse it measured.
constexpr double degreesAt(const Calibration& c, double micros) {
    return c.degreesA + (micros - c.microsA) * (c.degreesB - c.degreesA) /
                            (double(c.microsB) - double(c.microsA));
}

} // namespace arm
