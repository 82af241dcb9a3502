// The POSIX layer's read deadlines on a line whose bytes arrive at made-up
// times, so that no verdict depends on how well the machine keeps time.
#include "comm/readTimeouts.h"
#include "serialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Nanoseconds ms(long value) {
    return Nanoseconds{value} * nsPerMs;
}

// Bytes that arrive at given moments, on a clock that only moves when the
// reader waits. A wait wakes at the first arrival or the deadline, later by
// the lateness given for that wait (a busy machine's).
class TimedLine {
  public:
    struct Arrival {
        long atMs;
        std::string bytes;
    };

    explicit TimedLine(std::vector<Arrival> arrivals, std::vector<long> lateMs = {},
                       std::optional<long> hangUpAtMs = std::nullopt)
        : arrivals(arrivals.begin(), arrivals.end()), lateMs(std::move(lateMs)),
          hangUpAt(hangUpAtMs ? std::optional<Nanoseconds>(ms(*hangUpAtMs)) : std::nullopt) {}

    Nanoseconds now() const { return clock; }

    int wait(std::optional<Nanoseconds> deadline) {
        const std::size_t index = waits++;
        if (queued.empty()) {
            std::optional<Nanoseconds> wake = deadline;
            if (!arrivals.empty()) {
                wake =
                    std::min(wake.value_or(ms(arrivals.front().atMs)), ms(arrivals.front().atMs));
            }
            if (hangUpAt) {
                wake = std::min(wake.value_or(*hangUpAt), *hangUpAt);
            }
            if (!wake) {
                ADD_FAILURE() << "a wait without end on a line that stays silent";
                return -1;
            }
            const long late = index < lateMs.size() ? lateMs[index] : 0;
            clock = std::max(clock, *wake + ms(late));
        }
        deliver();
        if (!queued.empty()) {
            return POLLIN;
        }
        return hungUp() ? POLLHUP : 0;
    }

    long take(char* bytes, std::size_t size) {
        deliver();
        if (queued.empty()) {
            return hungUp() ? -1 : 0;
        }
        const std::size_t count = std::min(size, queued.size());
        std::copy_n(queued.begin(), count, bytes);
        queued.erase(0, count);
        return static_cast<long>(count);
    }

    static bool broken(int revents) { return (revents & POLLHUP) != 0; }

  private:
    void deliver() {
        while (!arrivals.empty() && ms(arrivals.front().atMs) <= clock) {
            queued += arrivals.front().bytes;
            arrivals.pop_front();
        }
    }
    bool hungUp() const { return hangUpAt && clock >= *hangUpAt; }

    std::deque<Arrival> arrivals;
    std::vector<long> lateMs;
    std::optional<Nanoseconds> hangUpAt;
    std::string queued;
    Nanoseconds clock = 0;
    std::size_t waits = 0;
};

// The time-outs the port sets on a device that reports none: the 50 ms
// interval and the one-second bound on a silent read.
COMMTIMEOUTS portTimeouts() {
    COMMTIMEOUTS timeouts{0, 0, 0};
    boundSilentRead(timeouts);
    timeouts.ReadIntervalTimeout = 50;
    return timeouts;
}

struct Read {
    bool ok;
    std::string bytes;
    long endedAtMs;
};

Read readOnce(TimedLine& line, DWORD size, const COMMTIMEOUTS& timeouts = portTimeouts()) {
    std::string buffer(size, '\0');
    const ReadResult result = readWithTimeouts(line, timeouts, buffer.data(), size);
    return {result.ok, buffer.substr(0, result.got), static_cast<long>(line.now() / nsPerMs)};
}

std::vector<TimedLine::Arrival> trickle(int count, long everyMs) {
    std::vector<TimedLine::Arrival> arrivals;
    for (int i = 0; i < count; ++i) {
        arrivals.push_back({i * everyMs, "x"});
    }
    return arrivals;
}

TEST(ReadTimeouts, EndOnCountIntervalOrTotal) {
    struct Case {
        const char* what;
        std::vector<TimedLine::Arrival> arrivals;
        std::vector<long> lateMs;
        DWORD size;
        std::string first;  // the first read
        long endedAtMs;     // when it ended
        std::string second; // what the next read brings
    } cases[] = {
        {"a 12-byte answer to read(12)",
         {{3, "405090005160done"}},
         {},
         12,
         "405090005160",
         3,
         "done"},
        {"\"done\" then silence: the interval", {{0, "done"}}, {}, 128, "done", 50, ""},
        {"a gap under the interval", {{0, "do"}, {49, "ne"}}, {}, 128, "done", 99, ""},
        {"a gap over the interval", {{0, "do"}, {51, "ne"}}, {}, 128, "do", 50, "ne"},
        {"nothing at all: the one-second bound", {}, {}, 128, "", 1000, ""},
        {"bytes after the silent second", {{1000, "late"}}, {}, 128, "", 1000, "late"},
        // Never 50 ms apart: only the total ends the read, and what came
        // after it waits for the next read.
        {"a trickle: the total",
         trickle(50, 30),
         {},
         128,
         std::string(34, 'x'),
         1000,
         std::string(16, 'x')},
        // The wait after the echo wakes 118 ms late, when "done" has come
        // 113 ms after the echo; a driver would have ended the read at 50.
        {"woken late past the interval",
         {{0, "360000000160"}, {113, "done"}},
         {0, 118},
         128,
         "360000000160",
         168,
         "done"},
        {"woken late past the total", {{1010, "late"}}, {150}, 128, "", 1150, "late"},
        {"woken late before the interval ends",
         {{0, "do"}, {20, "ne"}},
         {0, 10},
         128,
         "done",
         80,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line(c.arrivals, c.lateMs);
        const Read first = readOnce(line, c.size);
        EXPECT_TRUE(first.ok);
        EXPECT_EQ(first.bytes, c.first);
        EXPECT_EQ(first.endedAtMs, c.endedAtMs);
        const Read second = readOnce(line, 128);
        EXPECT_TRUE(second.ok);
        EXPECT_EQ(second.bytes, c.second);
    }
}

TEST(ReadTimeouts, TheDevicesOwnTimeOuts) {
    struct Case {
        const char* what;
        COMMTIMEOUTS timeouts;
        std::vector<TimedLine::Arrival> arrivals;
        DWORD size;
        std::string bytes;
        long endedAtMs;
    } cases[] = {
        {"none at all: every byte is waited for",
         {0, 0, 0},
         {{0, "ab"}, {5000, "c"}},
         3,
         "abc",
         5000},
        {"a total per byte", {0, 10, 5}, {{0, "ab"}, {60, "c"}}, 5, "ab", 55},
        {"an interval only: the first byte is waited for",
         {50, 0, 0},
         {{7000, "ab"}},
         128,
         "ab",
         7050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line(c.arrivals);
        const Read read = readOnce(line, c.size, c.timeouts);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.endedAtMs, c.endedAtMs);
    }
}

// A line that goes away fails the read, unless bytes came first: those are
// returned, and the next read fails.
TEST(ReadTimeouts, AHangUp) {
    struct Case {
        const char* what;
        std::vector<TimedLine::Arrival> arrivals;
        long hangUpAtMs;
        Read first;
    } cases[] = {
        {"before any byte", {}, 300, {false, "", 300}},
        {"after some bytes", {{0, "4050"}}, 20, {true, "4050", 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line(c.arrivals, {}, c.hangUpAtMs);
        const Read first = readOnce(line, 128);
        EXPECT_EQ(first.ok, c.first.ok);
        EXPECT_EQ(first.bytes, c.first.bytes);
        EXPECT_EQ(first.endedAtMs, c.first.endedAtMs);
        EXPECT_FALSE(readOnce(line, 128).ok);
    }
}

} // namespace
