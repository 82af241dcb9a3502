// The board's two logs: one line per motion (what `make run-board` shows)
// and, with --pulses, one per width change; both read widths to the timer's
// 0.5 µs, so a pulse edge a cycle or two late is no change. The default
// calibration: 600 µs at 0°, 2400 µs at 180°, parked at 0 0 0 160.
#include "motionLog.h"
#include "pulseLog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Widths = std::array<double, 4>; // µs

Widths widthsOf(const std::array<int, 4>& degrees) {
    Widths widths{};
    for (int joint = 0; joint < 4; ++joint) {
        widths[joint] = 600 + 10 * degrees[joint];
    }
    return widths;
}

// Servo frames 20 ms apart, as the firmware sends them, into the motion log.
class Frames {
  public:
    explicit Frames(const protocol::Joints& start = MotionLog::parkedPose()) : log(start) {}

    // One frame; lateCycles[joint] delays that pulse's edges as another
    // interrupt would.
    void frame(const Widths& widths, std::array<int, 4> lateCycles = {}) {
        for (int joint = 0; joint < 4; ++joint) {
            const auto cycles = static_cast<uint32_t>(widths[joint] * cyclesPerMicro);
            const std::string line =
                log.line({joint, at + joint * 40000u, cycles + uint32_t(lateCycles[joint])});
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        at += MotionLog::frameCycles;
    }

    // A straight motion over `steps` frames, then `rest` frames standing.
    void move(const Widths& from, const Widths& to, int steps, int rest = 3) {
        for (int step = 1; step <= steps; ++step) {
            Widths now{};
            for (int joint = 0; joint < 4; ++joint) {
                now[joint] = from[joint] + (to[joint] - from[joint]) * step / steps;
                now[joint] = int(now[joint] * 2) / 2.0; // to the tick
            }
            frame(now);
        }
        for (int i = 0; i < rest; ++i) {
            frame(to);
        }
    }

    MotionLog log;
    std::vector<std::string> lines;
    uint64_t at = 1000;
};

TEST(MotionLog, AThreeWaypointProgramIsThreeLinesFromWhereEachSetOff) {
    const Widths parked = widthsOf({0, 0, 0, 160});
    const Widths a = widthsOf({45, 90, 45, 120});
    const Widths b = widthsOf({90, 30, 120, 90});
    const Widths c = widthsOf({0, 60, 10, 170});
    Frames frames;
    frames.move(parked, a, 50); // 1.00 s
    frames.move(a, b, 42);      // 0.84 s
    frames.move(b, c, 50, 10);  // 1.00 s
    EXPECT_EQ(
        frames.lines,
        (std::vector<std::string>{
            "motion 0 0 0 160 -> 45 90 45 120 in 1.00 s (widths 1050.0 1500.0 1050.0 1800.0 us)",
            "motion 45 90 45 120 -> 90 30 120 90 in 0.84 s (widths 1500.0 900.0 1800.0 1500.0 us)",
            "motion 90 30 120 90 -> 0 60 10 170 in 1.00 s (widths 600.0 1200.0 700.0 2300.0 us)",
        }));
}

TEST(MotionLog, AfterAPowerCycleTheFirstMotionSetsOffFromTheRememberedPose) {
    // The firmware's first pulses are the pose it remembered, not the parked one.
    const Widths a = widthsOf({45, 90, 45, 120});
    const Widths b = widthsOf({90, 30, 120, 90});
    Frames frames(protocol::Joints{{45, 90, 45, 120}});
    frames.frame(a);
    frames.move(a, b, 42); // 0.84 s
    EXPECT_EQ(frames.lines,
              (std::vector<std::string>{"motion 45 90 45 120 -> 90 30 120 90 in 0.84 s (widths "
                                        "1500.0 900.0 1800.0 1500.0 us)"}));
}

TEST(MotionLog, LateEdgesAtRestAreNoMotion) {
    const Widths pole = widthsOf({0, 97, 90, 160});
    Frames frames;
    frames.move(widthsOf({0, 0, 0, 160}), pole, 30);
    frames.lines.clear();
    // A cycle or two late on one edge, then the shared edge of the elbow's
    // fall and the gripper's rise held up long enough to cross a tick.
    const std::array<int, 4> late[] = {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 5, -5}, {0, 0, 8, -8}};
    for (const auto& cycles : late) {
        frames.frame(pole, cycles);
        frames.frame(pole);
        frames.frame(pole);
    }
    EXPECT_TRUE(frames.lines.empty()) << frames.lines.front();
    // A real motion after them is still one line.
    frames.move(pole, widthsOf({0, 0, 0, 160}), 30);
    ASSERT_EQ(frames.lines.size(), 1u);
    EXPECT_EQ(frames.lines[0].rfind("motion 0 97 90 160 -> 0 0 0 160 in ", 0), 0u)
        << frames.lines[0];
}

TEST(PulseLog, WidthsAreReadToTheTimersTick) {
    PulseLog log;
    const struct {
        uint32_t cycles;
        const char* line; // "" for no change
    } cases[] = {
        {27200, "pulse gripper 1700.0 0.000000"},
        {27199, ""}, // a cycle early: 1699.9375 µs is the same tick
        {27201, ""},
        {27202, ""},
        {27208, "pulse gripper 1700.5 0.000000"},
        {27203, "pulse gripper 1700.0 0.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log.line({3, 0, c.cycles}), c.line) << c.cycles;
    }
}

} // namespace
