/*
 * Works out how long a motion takes and where each joint stands at a moment, comparing times by
 * their wrapping difference.
 */
#include "motion.h"

#include "wrapTime.h"

namespace protocol {

uint32_t motionTimeMs(const Joints& from, const Joints& to, uint32_t speedMilliDegPerS) {
    uint32_t largest = 0;
    for (uint8_t joint = 0; joint < jointCount; ++joint) {
        const int32_t change = int32_t{to.value[joint]} - from.value[joint];
        const uint32_t size = static_cast<uint32_t>(change < 0 ? -change : change);
        largest = size > largest ? size : largest;
    }
    // A speed of 0 counts as 1 so the division stays defined; at 90000 milli-degrees per second a
    // 45-degree change gives (45000000 + 45000) / 90000 = 500 ms.
    const uint64_t speed = speedMilliDegPerS == 0 ? 1 : speedMilliDegPerS;
    const uint64_t ms = (uint64_t{largest} * 1000000u + speed / 2) / speed;
    if (ms < shortestMotionMs) {
        return shortestMotionMs;
    }
    // Capped at half the clock's range so the end stays comparable with timeReached.
    return ms > UINT32_MAX / 2 ? UINT32_MAX / 2 : static_cast<uint32_t>(ms);
}

int32_t milliDegreesAt(const Motion& motion, uint8_t joint, uint32_t now) {
    const int32_t from = int32_t{motion.from.value[joint]} * 1000;
    const int32_t to = int32_t{motion.to.value[joint]} * 1000;
    if (!timeReached(now, motion.start)) {
        return from;
    }
    const uint32_t elapsed = now - motion.start;
    if (elapsed >= motion.durationMs) {
        return to;
    }
    return from + static_cast<int32_t>(int64_t{to - from} * elapsed / motion.durationMs);
}

bool moving(const Motion& motion, uint32_t now) {
    return timeReached(now, motion.start) && now - motion.start < motion.durationMs;
}

} // namespace protocol
