#pragma once

// One motion of the arm: every joint leaves `from` at start and reaches `to`
// durationMs later, all together, each at a steady pace.
#include "joints.h"

#include <stdint.h>

namespace protocol {

constexpr uint32_t shortestMotionMs = 100;

struct Motion {
    Joints from;
    Joints to;
    uint32_t start;
    uint32_t durationMs;
};

// The largest joint change at the given speed (thousandths of a degree per
// second), rounded to the millisecond, never under shortestMotionMs.
uint32_t motionTimeMs(const Joints& from, const Joints& to, uint32_t speedMilliDegPerS);

// Where a joint is at now, in thousandths of a degree: from before start, to
// from the end on.
int32_t milliDegreesAt(const Motion& motion, uint8_t joint, uint32_t now);

// Between start and the end.
bool moving(const Motion& motion, uint32_t now);

// The moment the motion ends.
inline uint32_t motionEnd(const Motion& motion) {
    return motion.start + motion.durationMs;
}

} // namespace protocol
