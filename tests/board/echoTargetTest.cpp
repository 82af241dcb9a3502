// The board's view target: the frame the firmware echoes as the arm sets off,
// after the firmware's limits, and where the arm then really stops.
#include "echoTarget.h"
#include "firmwareRun.h"
#include "pulsePose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
    std::vector<std::vector<int>> targets;
    std::vector<protocol::StoppedJoints> stopped;
};

Seen fed(EchoTarget& echoes, const std::string& replies) {
    Seen seen;
    protocol::Joints target{};
    protocol::StoppedJoints stopped = 0;
    for (char byte : replies) {
        if (echoes.take(byte, target, stopped)) {
            seen.targets.push_back(
                {target.value[0], target.value[1], target.value[2], target.value[3]});
            seen.stopped.push_back(stopped);
        }
    }
    return seen;
}

// The default arm's limits are 0..180 on every joint.
TEST(EchoTarget, EachEchoIsATargetAfterTheFirmwaresLimits) {
    struct Case {
        const char* what;
        std::string replies;
        std::vector<std::vector<int>> targets;
        std::vector<protocol::StoppedJoints> stopped;
    } cases[] = {
        {"one echo, then done", "405090005160done", {{45, 90, 5, 160}}, {0}},
        {"echo, done and the next echo at once",
         "405090005160done360097090160",
         {{45, 90, 5, 160}, {0, 97, 90, 160}},
         {0, 0}},
        {"a four-digit base beyond the range", "1260090045200", {{180, 90, 45, 180}}, {0b1001}},
        {"a base below the range", "350190000000", {{0, 180, 0, 0}}, {0b0011}},
        {"split over several writes",
         std::string("4050") + "9000" + "5160",
         {{45, 90, 5, 160}},
         {0}},
        {"done alone", "done", {}, {}},
        {"a frame cut short by done is no echo", "40509done360000000160", {{0, 0, 0, 160}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EchoTarget echoes;
        const Seen seen = fed(echoes, c.replies);
        EXPECT_EQ(seen.targets, c.targets);
        EXPECT_EQ(seen.stopped, c.stopped);
    }
}

// The target the view shows is where the real firmware takes the arm: a
// frame beyond the limits ends with the pulses of its echo's target.
TEST(EchoTarget, TheArmEndsAtTheEchoesTarget) {
    FirmwareRun run;
    ASSERT_TRUE(run.loaded) << run.error;
    ASSERT_TRUE(run.runMs(50));
    const std::string frame = "350190045200";
    run.send(frame);
    ASSERT_TRUE(run.runUntilSent(frame + "done", 5000));
    ASSERT_TRUE(run.runMs(60));
    EchoTarget echoes;
    const Seen seen = fed(echoes, run.text());
    ASSERT_EQ(seen.targets.size(), 1u);
    EXPECT_EQ(seen.stopped[0], 0b1011);
    PulsePose poses;
    protocol::Joints pose{};
    protocol::Joints last{};
    for (const BoardPulse& pulse : run.pulses) {
        if (poses.take(pulse, pose)) {
            last = pose;
        }
    }
    EXPECT_EQ(seen.targets[0],
              (std::vector<int>{last.value[0], last.value[1], last.value[2], last.value[3]}));
}

} // namespace
