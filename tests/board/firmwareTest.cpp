// The arm's firmware, the very .hex `make flash` writes, on the emulated
// board in simulated time: what it answers and when, and the pulses on its
// servo pins, against the default arm of firmware/config/armConfig.h (every joint
// 600 µs at 0° and 2400 µs at 180°, limits 0..180, 90°/s, parked at
// 0 0 0 160).
#include "firmwareRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double frameMs = 20.0;
constexpr uint64_t frameCycles = boardHz / 50;

// How long after the frame's last stop bit "done" leaves for a motion of
// motionMs: the motion starts with the first servo frame that can carry it,
// 20 to 40 ms on, and lasts whole 20 ms frames; "done" leaves as the frame
// that reaches the pose begins.
void expectDoneAfter(uint64_t arrived, uint64_t doneAt, double motionMs, const std::string& what) {
    const double whole = std::ceil(motionMs / frameMs - 1e-9) * frameMs;
    const double tookMs = cyclesToMicros(doneAt - arrived) / 1000.0;
    EXPECT_GE(tookMs, whole + frameMs) << what;
    EXPECT_LE(tookMs, whole + 2 * frameMs + 1) << what;
}

class Firmware : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(run.loaded) << run.error; }

    // Sends a frame and runs until its echo and "done" are out; the cycle
    // the frame fully arrived at.
    uint64_t moveTo(const std::string& frame, double limitMs = 3000) {
        const std::string before = run.text();
        const uint64_t arrived = run.send(frame);
        EXPECT_TRUE(run.runUntilSent(before + frame + "done", limitMs)) << run.text();
        return arrived;
    }

    // At rest at frame's pose after power-up; the cycle it holds still from.
    uint64_t restAt(const std::string& frame) {
        EXPECT_TRUE(run.runMs(50));
        moveTo(frame);
        EXPECT_TRUE(run.runMs(100));
        return run.board.now();
    }

    // Every pulse of each joint since from within a tick of micros, and at
    // least count of them.
    void expectHeld(uint64_t from, double micros, size_t count) {
        for (int joint = 0; joint < 4; ++joint) {
            const std::vector<BoardPulse> held = run.pulsesOf(joint, from);
            ASSERT_GT(held.size(), count);
            for (const BoardPulse& p : held) {
                ASSERT_NEAR(p.micros(), micros, 0.5) << "joint " << joint << " at " << p.rise;
            }
        }
    }

    FirmwareRun run;
};

TEST_F(Firmware, PowerUpSendsNothingAndPulsesNothingUntilTheFirstFrame) {
    ASSERT_TRUE(run.runMs(3000));
    EXPECT_EQ(run.text(), "");
    EXPECT_TRUE(run.pulses.empty()) << run.pulses.size() << " pulses";

    // The first motion sets off from the parked pose: the first pulses come
    // within three frames, there or a few frames along, never at the target.
    const uint64_t arrived = moveTo(frameOf(0, 90, 0, 160));
    const std::vector<BoardPulse> shoulder = run.pulsesOf(1);
    ASSERT_FALSE(shoulder.empty());
    EXPECT_LE(shoulder.front().rise - arrived, 3 * frameCycles);
    EXPECT_LE(shoulder.front().micros(), defaultArmMicros(0) + 3 * 18);
    EXPECT_EQ(run.pulsesOf(0).front().micros(), defaultArmMicros(0));
    EXPECT_EQ(run.pulsesOf(3).front().micros(), defaultArmMicros(160));
}

TEST_F(Firmware, EchoesTheFrameAtOnceAndByteAfterByte) {
    ASSERT_TRUE(run.runMs(50));
    const std::string frame = frameOf(1, 97, 90, 160);
    const uint64_t arrived = run.send(frame);
    ASSERT_TRUE(run.runUntilSent(frame, 100)) << run.text();
    EXPECT_EQ(run.text(), frame);
    // From the frame's last stop bit to the echo's first start bit.
    const double latencyUs = cyclesToMicros(run.sentAt(0) - arrived);
    EXPECT_GT(latencyUs, 0);
    EXPECT_LT(latencyUs, 500);
    // Back to back: each byte as the transmitter frees up.
    for (size_t i = 1; i < frame.size(); ++i) {
        const double gap = double(run.sentAt(i) - run.sentAt(i - 1));
        EXPECT_NEAR(gap, double(run.board.cyclesPerByte()), run.board.cyclesPerByte() * 0.05)
            << "byte " << i;
    }
}

TEST_F(Firmware, DoneWhenTheMotionIsOverAndNothingMovesAfter) {
    ASSERT_TRUE(run.runMs(50));
    // Shoulder 97° is the largest change: 1077.8 ms at 90°/s.
    const std::string frame = frameOf(0, 97, 90, 160);
    const uint64_t arrived = moveTo(frame);
    const uint64_t doneAt = run.sentAt(frame.size());
    expectDoneAfter(arrived, doneAt, 1077.8, frame);
    ASSERT_TRUE(run.runMs(1000));
    EXPECT_EQ(run.text(), frame + "done");
    const double final[] = {defaultArmMicros(0), defaultArmMicros(97), defaultArmMicros(90),
                            defaultArmMicros(160)};
    for (int joint = 0; joint < 4; ++joint) {
        const std::vector<BoardPulse> after = run.pulsesOf(joint, doneAt);
        ASSERT_GE(after.size(), 45u) << "joint " << joint;
        for (const BoardPulse& p : after) {
            ASSERT_EQ(p.micros(), final[joint]) << "joint " << joint << " at " << p.rise;
        }
    }
}

TEST_F(Firmware, PulseWidthsFollowEachJointsCalibration) {
    struct Case {
        int values[4];
    };
    const Case cases[] = {
        {{45, 90, 135, 17}},
        {{180, 0, 33, 90}},
        {{0, 180, 1, 179}},
        {{90, 45, 180, 0}},
    };
    ASSERT_TRUE(run.runMs(50));
    for (const Case& c : cases) {
        const std::string frame = frameOf(c.values[0], c.values[1], c.values[2], c.values[3]);
        moveTo(frame);
        ASSERT_TRUE(run.runMs(3 * frameMs));
        const std::vector<double> widths = run.latestMicros();
        for (int joint = 0; joint < 4; ++joint) {
            EXPECT_EQ(widths[joint], defaultArmMicros(c.values[joint]))
                << frame << " joint " << joint;
        }
    }
}

TEST_F(Firmware, PulsesRampAtTheSpeedEveryTwentyMilliseconds) {
    ASSERT_TRUE(run.runMs(50));
    const uint64_t arrived = moveTo(frameOf(0, 90, 45, 160)); // 1000 ms
    ASSERT_TRUE(run.runMs(500));
    // Frames start with the base's pulse: one every 20 ms to the cycle.
    const std::vector<BoardPulse> base = run.pulsesOf(0);
    ASSERT_GT(base.size(), 70u);
    for (size_t i = 1; i < base.size(); ++i) {
        ASSERT_EQ(base[i].rise - base[i - 1].rise, frameCycles) << "frame " << i;
    }
    // The shoulder moves furthest, 1.8° (18 µs) a frame; the elbow half as
    // far, arriving with it.
    const std::vector<BoardPulse> shoulder = run.pulsesOf(1, arrived);
    const std::vector<BoardPulse> elbow = run.pulsesOf(2, arrived);
    const uint64_t end = arrived + msToCycles(1000);
    int steps = 0;
    for (size_t i = 1; i < shoulder.size() && shoulder[i].rise < end; ++i) {
        if (shoulder[i - 1].micros() == defaultArmMicros(0)) {
            continue; // not yet set off
        }
        EXPECT_NEAR(shoulder[i].micros() - shoulder[i - 1].micros(), 18.0, 0.5) << i;
        EXPECT_NEAR(elbow[i].micros() - elbow[i - 1].micros(), 9.0, 0.5) << i;
        ++steps;
    }
    EXPECT_GE(steps, 45);
    // At rest, every pulse the same.
    for (const BoardPulse& p : run.pulsesOf(1, end + frameCycles)) {
        ASSERT_EQ(p.micros(), defaultArmMicros(90));
    }
}

TEST_F(Firmware, WidthsHoldStillWhileFramesArrive) {
    // Frames that keep the arm where it is, one every 150 ms for 7.5 s: the
    // receiving and answering must not move an edge by more than a tick,
    // which a servo would hunt on.
    const std::string frame = frameOf(90, 90, 90, 90);
    const uint64_t from = restAt(frame);
    // Each is answered before the next: its shortest motion (100 ms) starts
    // with the first servo frame that can carry it, 20 to 40 ms on.
    for (int i = 0; i < 50; ++i) {
        run.send(frame);
        ASSERT_TRUE(run.runMs(150));
    }
    ASSERT_TRUE(run.runMs(200));
    EXPECT_EQ(run.text().size(), 51 * (frame.size() + 4));
    expectHeld(from, defaultArmMicros(90), 240);
}

TEST_F(Firmware, WidthsStayExactWhileFramesStreamBackToBack) {
    // Frames back to back for 3 s, the echo and "done" going out meanwhile:
    // the serial interrupts must not hold off an edge by a tick.
    const std::string frame = frameOf(90, 90, 90, 90);
    const uint64_t from = restAt(frame);
    ASSERT_TRUE(run.streamBackToBack(frame, 250));
    EXPECT_GT(run.text().size(), 20 * (frame.size() + 4)) << "answered meanwhile";
    expectHeld(from, defaultArmMicros(90), 140);
}

TEST_F(Firmware, NoStepOfAMotionIsLargerThanTheSteadyOne) {
    // The frame arrives at every phase of the servo frame: the motion's first
    // step is never a catch-up. At 90°/s a frame's step is 1.8° (18 µs).
    for (int phaseMs = 0; phaseMs < 20; phaseMs += 3) {
        FirmwareRun fresh;
        ASSERT_TRUE(fresh.runMs(50));
        fresh.send(frameOf(0, 45, 0, 160));
        ASSERT_TRUE(fresh.runUntilSent("done", 3000));
        ASSERT_TRUE(fresh.runMs(100 + phaseMs));
        const uint64_t arrived = fresh.send(frameOf(0, 135, 90, 160)); // 1 s
        ASSERT_TRUE(fresh.runMs(1300));
        const std::vector<BoardPulse> shoulder = fresh.pulsesOf(1, arrived);
        const std::vector<BoardPulse> elbow = fresh.pulsesOf(2, arrived);
        ASSERT_GT(shoulder.size(), 60u);
        EXPECT_EQ(shoulder.back().micros(), defaultArmMicros(135));
        // The widths set, to the timer's tick: an edge may leave a cycle
        // late, which is no step of the motion.
        for (size_t i = 1; i < shoulder.size(); ++i) {
            EXPECT_LE(shoulder[i].tickMicros() - shoulder[i - 1].tickMicros(), 18.0 + 0.5)
                << "phase " << phaseMs << " ms, frame " << i;
            EXPECT_GE(shoulder[i].tickMicros() - shoulder[i - 1].tickMicros(), 0) << phaseMs;
            EXPECT_LE(elbow[i].tickMicros() - elbow[i - 1].tickMicros(), 18.0 + 0.5) << phaseMs;
        }
    }
}

TEST_F(Firmware, FramesDuringAMotionAreAnsweredInOrderAndOverflowIsDropped) {
    ASSERT_TRUE(run.runMs(50));
    // Eleven frames at once, all there within the first motion's 2 s: one
    // moves, eight wait, two find the queue full.
    std::vector<std::string> frames;
    std::string all;
    for (int i = 0; i < 11; ++i) {
        frames.push_back(frameOf(0, i % 2 == 0 ? 180 : 170, i, 160));
        all += frames.back();
    }
    run.send(all);
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        expected += frames[i] + "done";
    }
    ASSERT_TRUE(run.runUntilSent(expected, 8000)) << run.text();
    ASSERT_TRUE(run.runMs(1000));
    EXPECT_EQ(run.text(), expected);
    // Each waiting frame is echoed as its motion sets off, at the "done" before it.
    EXPECT_LT(run.sentAt(16) - run.sentAt(15), 2 * run.board.cyclesPerByte());
}

TEST_F(Firmware, SpoiltFramesAndPausesFollowTheResyncRules) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces; // sent with pauseMs between them
        double pauseMs;
        std::string answer;
    };
    const std::string frame = frameOf(0, 45, 0, 160);
    const Case cases[] = {
        {"a spoilt frame is dropped, the next after silence answered",
         {"3600x0000160", frame},
         60,
         frame + "done"},
        {"a frame split by a short pause is one frame", {"360045", "000160"}, 10, frame + "done"},
        {"a partial frame dropped after silence", {"360045", frame}, 60, frame + "done"},
    };
    // Soon after power-up too, while the first servo frames are still to
    // come and the chip sleeps for long stretches.
    for (const double startMs : {5.0, 30.0, 50.0}) {
        for (const Case& c : cases) {
            FirmwareRun fresh;
            ASSERT_TRUE(fresh.runMs(startMs));
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                fresh.send(c.pieces[i]);
                ASSERT_TRUE(fresh.board.runUntil(fresh.board.lastByteArrival()));
                if (i + 1 < c.pieces.size()) {
                    ASSERT_TRUE(fresh.runMs(c.pauseMs));
                }
            }
            ASSERT_TRUE(fresh.runMs(1500));
            EXPECT_EQ(fresh.text(), c.answer)
                << c.name << ", sent " << startMs << " ms after power-up";
        }
    }
}

TEST_F(Firmware, ThirteenDigitFramesAndValuesBeyondALimitStopAtTheLimit) {
    struct Case {
        std::string frame;
        double micros[4];
        double motionMs;
    };
    const Case cases[] = {
        // Base 640: the frame's 1000, stopped at 180.
        {"1000000000160",
         {defaultArmMicros(180), defaultArmMicros(0), defaultArmMicros(0), defaultArmMicros(160)},
         2000},
        {"360200000160",
         {defaultArmMicros(0), defaultArmMicros(180), defaultArmMicros(0), defaultArmMicros(160)},
         2000},
        {"360000250999",
         {defaultArmMicros(0), defaultArmMicros(0), defaultArmMicros(180), defaultArmMicros(180)},
         2000},
    };
    for (const Case& c : cases) {
        FirmwareRun fresh;
        ASSERT_TRUE(fresh.runMs(50));
        const uint64_t arrived = fresh.send(c.frame);
        ASSERT_TRUE(fresh.runUntilSent(c.frame + "done", 3000)) << c.frame << ": " << fresh.text();
        expectDoneAfter(arrived, fresh.sentAt(c.frame.size()), c.motionMs, c.frame);
        ASSERT_TRUE(fresh.runMs(3 * frameMs));
        const std::vector<double> widths = fresh.latestMicros();
        for (int joint = 0; joint < 4; ++joint) {
            EXPECT_EQ(widths[joint], c.micros[joint]) << c.frame << " joint " << joint;
        }
    }
}

} // namespace

namespace {

// The firmware built with ARM_CONFIG=tests/board/testArm.h: its own
// calibrations, limits, speed and parked pose, nothing of ours.
TEST(UsersArm, ItsCalibrationLimitsSpeedAndParkedPoseAreTheOnesUsed) {
    FirmwareRun run(TEST_ARM_HEX);
    ASSERT_TRUE(run.loaded) << run.error;
    ASSERT_TRUE(run.runMs(50));
    // From the parked 90 90 90 90: the shoulder's 170 stops at 165, 75° at
    // 45°/s, the longest change.
    const std::string frame = frameOf(45, 170, 120, 135);
    const uint64_t arrived = run.send(frame);
    ASSERT_TRUE(run.runUntilSent(frame + "done", 3000)) << run.text();
    expectDoneAfter(arrived, run.sentAt(frame.size()), 1666.7, frame);
    // The first pulses start near the parked pose: within three frames of
    // the shoulder's 0.9° (9 µs) a frame.
    EXPECT_NEAR(run.pulsesOf(1).front().micros(), 1500, 3 * 9.0);
    ASSERT_TRUE(run.runMs(3 * frameMs));
    const std::vector<double> widths = run.latestMicros();
    EXPECT_EQ(widths[0], 500 + 2000.0 * 45 / 180);  // 1000
    EXPECT_EQ(widths[1], 600 + 10.0 * 165);         // 2250, at the limit
    EXPECT_EQ(widths[2], 2100 - 10.0 * (120 - 30)); // 1200: backwards
    EXPECT_EQ(widths[3], 1500 + 10.0 * (135 - 90)); // 1950
}

} // namespace
