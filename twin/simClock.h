#pragma once

#include <chrono>
#include <cstdint>

// The protocol's time: milliseconds of the steady clock, wrapping after 49
// days, which the protocol's comparisons take in their stride.
inline uint32_t simMillis() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}
