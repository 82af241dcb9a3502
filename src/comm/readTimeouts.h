#pragma once

// When a read of the POSIX layer ends, with Windows' meaning of the
// time-outs, apart from any device and any clock: the line it reads gives
// the time, so the deadlines can be tested with made-up times.
//
// A Line has:
//   Nanoseconds now();
//   int wait(std::optional<Nanoseconds> deadline);  // revents, 0 at the deadline, -1 on failure
//   long take(char* bytes, std::size_t size);        // bytes read (>0), none yet (0), gone (-1)
//   static bool broken(int revents);                 // the far end hung up or the device went

#include "comm.h"

#include <cstddef>
#include <cstdint>
#include <optional>

using Nanoseconds = std::int64_t;
constexpr Nanoseconds nsPerMs = 1000000;

// How one read ended.
struct ReadResult {
    bool ok;   // false: the line failed before any byte came
    DWORD got; // bytes placed in the buffer
};

namespace readTimeouts {

inline std::optional<Nanoseconds> earliest(std::optional<Nanoseconds> a,
                                           std::optional<Nanoseconds> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return *a < *b ? a : b;
}

// Counted from the call's start; none when both parts are 0.
inline std::optional<Nanoseconds> totalDeadline(Nanoseconds start, const COMMTIMEOUTS& t,
                                                DWORD count) {
    const std::uint64_t ms =
        std::uint64_t{t.ReadTotalTimeoutMultiplier} * count + t.ReadTotalTimeoutConstant;
    if (ms == 0) {
        return std::nullopt;
    }
    return start + static_cast<Nanoseconds>(ms) * nsPerMs;
}

} // namespace readTimeouts

// Ends when every byte is in, ReadIntervalTimeout ms after the last byte
// once one came, or when the total time-out counted from the call's start
// runs out; with no time-out at all it waits for every byte. A wake-up that
// comes after a deadline (a busy machine) ends the read as a driver's timer
// would have: bytes that arrived meanwhile stay queued for the next read
// rather than being joined to this one. A line that is gone fails, unless
// bytes came first: those are returned, and the next call fails.
template <class Line>
ReadResult readWithTimeouts(Line& line, const COMMTIMEOUTS& t, char* bytes, DWORD bytesToRead) {
    const std::optional<Nanoseconds> total =
        readTimeouts::totalDeadline(line.now(), t, bytesToRead);
    DWORD got = 0;
    std::optional<Nanoseconds> lastByte;
    while (got < bytesToRead) {
        std::optional<Nanoseconds> deadline = total;
        if (lastByte && t.ReadIntervalTimeout != 0) {
            deadline = readTimeouts::earliest(
                deadline, *lastByte + Nanoseconds{t.ReadIntervalTimeout} * nsPerMs);
        }
        const int revents = line.wait(deadline);
        if (revents == 0 || (deadline && line.now() >= *deadline)) {
            break;
        }
        const long n = revents < 0 ? -1 : line.take(bytes + got, bytesToRead - got);
        if (n < 0 || (n == 0 && Line::broken(revents))) {
            if (got == 0) {
                return {false, 0};
            }
            break;
        }
        if (n > 0) {
            got += static_cast<DWORD>(n);
            lastByte = line.now();
        }
    }
    return {true, got};
}
