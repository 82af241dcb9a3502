// The emulated board's clock as the tests lean on it: a run ends at the cycle
// asked for, even while the firmware sleeps between its interrupts, so a
// pause a test makes on the line is the pause the firmware sees.
#include "firmwareRun.h"

#include <gtest/gtest.h>

namespace {

// An instruction or an interrupt's entry in flight when the cycle comes.
constexpr uint64_t slackCycles = 8;

TEST(EmulatedBoard, ARunEndsAtTheCycleAskedForThoughTheChipSleeps) {
    // Idle between timer interrupts milliseconds apart, then moving, with
    // the timer's interrupts 1-3 ms apart and a gap of over 10 ms a frame.
    const char* const phases[] = {"", "450000000160"};
    const double runsMs[] = {0.01, 0.1, 0.7, 1.3, 4.9, 9, 13, 19.9};
    for (const char* frame : phases) {
        FirmwareRun run;
        ASSERT_TRUE(run.loaded) << run.error;
        ASSERT_TRUE(run.runMs(100));
        run.send(frame);
        for (int round = 0; round < 40; ++round) {
            for (const double ms : runsMs) {
                const uint64_t asked = run.board.now() + msToCycles(ms);
                ASSERT_TRUE(run.board.runUntil(asked));
                ASSERT_GE(run.board.now(), asked);
                ASSERT_LE(run.board.now() - asked, slackCycles)
                    << ms << " ms, round " << round << (*frame ? ", moving" : ", idle");
            }
        }
        if (*frame) {
            EXPECT_FALSE(run.pulses.empty()) << "moved meanwhile";
        }
    }
}

} // namespace
