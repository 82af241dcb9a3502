#pragma once

// Time is a free-running count of milliseconds handed in by the caller; it
// wraps after about 49 days. Moments are compared by their difference, which
// stays right across the wrap for spans under 24 days.
#include <stdint.h>

namespace protocol {

inline bool timeReached(uint32_t now, uint32_t at) {
    return static_cast<int32_t>(now - at) >= 0;
}

// The earlier of two moments that both lie ahead of (or at) now.
inline uint32_t earlier(uint32_t now, uint32_t a, uint32_t b) {
    return (a - now) <= (b - now) ? a : b;
}

} // namespace protocol
