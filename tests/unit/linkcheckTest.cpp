// The link check's verdicts, figures and messages, on records of made-up
// controllers with made-up times, and its command line.
#include "checks.h"
#include "madeUpController.h"
#include "options.h"
#include "plan.h"
#include "portError.h"
#include "report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using linkcheck::Verdict;

// Options that every test starts from unless it passes its own: one device, the pose 90 90 90 120,
// a span of 10 degrees and a speed of 90 deg/s. With these, the start-up frame expected below is
// 450090090120, and the next frame is 460100100130, with each joint 10 higher.
linkcheck::Options options(int span = 10, double speed = 90) {
    linkcheck::Options o;
    o.device = "/dev/ttyACM0";
    o.around = {{90, 90, 90, 120}};
    o.span = span;
    o.speed = speed;
    return o;
}

// Holds the three results the tests look at. The conclusion and the exit status are both worked
// out from the same rows, so they can be checked against each other.
struct Judged {
    std::vector<linkcheck::CheckRow> rows;
    std::string conclusion;
    int status;

    // Searches by check name and returns the first match. An unknown name throws instead of
    // returning nothing, so a mistyped or renamed check fails the test at once.
    const linkcheck::CheckRow& row(const std::string& check) const {
        for (const auto& r : rows) {
            if (r.check == check) {
                return r;
            }
        }
        throw std::runtime_error("no row " + check);
    }
};

// Builds the plan from the options, lets the made-up controller act it out with the given
// behaviour, then judges the recorded run. An empty Behaviour is the good controller.
Judged judge(const Behaviour& behaviour, const linkcheck::Options& o = options()) {
    const linkcheck::RunRecord run = MadeUpController(linkcheck::makePlan(o), behaviour).run();
    Judged judged;
    judged.rows = linkcheck::judgeRun(run);
    judged.conclusion = linkcheck::conclusion(judged.rows);
    judged.status = linkcheck::exitStatus(judged.rows);
    return judged;
}

TEST(LinkCheck, AGoodControllerPassesEveryCheckThatRuns) {
    const Judged judged = judge({});
    for (const auto& row : judged.rows) {
        // With the default options neither of these checks has anything to run: no 13-digit frame
        // is planned, and no --beyond is given. So they must be skipped rather than passed.
        const bool skipped = row.check == "echo, 13 digits" || row.check == "beyond a limit";
        EXPECT_EQ(row.verdict, skipped ? Verdict::skipped : Verdict::pass)
            << row.check << ": " << row.reason;
    }
    EXPECT_EQ(judged.conclusion, "The panel's playback will work with this controller.");
    EXPECT_EQ(judged.status, 0);
    // At 90 deg/s, 10 degrees takes about 111 ms and 20 degrees twice that. The figure shows both
    // times and the speed worked out from them.
    EXPECT_EQ(judged.row("motion time").figure, "10 deg in 111 ms, 20 deg in 222 ms: 90.0 deg/s");
    EXPECT_EQ(judged.row("echo, 12 digits").figure, "exact, began at most 0 ms after the frame");
}

// Each fault fails its own check with its own first thing to fix; the
// checks it does not touch still pass.
TEST(LinkCheck, EachFaultFailsTheCheckThatNamesIt) {
    // If breaks is true, the conclusion must open with "will not work". If it is false, the
    // conclusion must open with "will work ..., but". stillPass lists checks this fault must leave
    // passing.
    struct Case {
        const char* name;
        Behaviour behaviour;
        const char* check;
        const char* reason;
        const char* conclusionHas;
        bool breaks;
        std::vector<const char*> stillPass;
    };
    // Starts from the good controller and applies one change, so each case carries exactly one
    // fault.
    auto with = [](auto change) {
        Behaviour b;
        change(b);
        return b;
    };
    const std::vector<Case> cases{
        {"silent",
         with([](Behaviour& b) { b.silent = true; }),
         "start-up",
         "no answer",
         "no answer at all to 450090090120: check the device, the wiring",
         true,
         {"quiet line"}},
        {"no echo",
         with([](Behaviour& b) { b.echo = false; }),
         "echo, 12 digits",
         "no echo",
         "no echo: the panel's playback will take your 'done' as the acknowledgement and stop "
         "at line 1",
         true,
         {"start-up", "'done'", "quiet line"}},
        {"wrong echo",
         with([](Behaviour& b) { b.wrongEcho = "ok"; }),
         "echo, 12 digits",
         "wrong echo: 'ok'",
         "wrong echo: 'ok' came for the frame 460100100130",
         true,
         {"start-up", "'done'", "quiet line"}},
        {"done before echo",
         with([](Behaviour& b) { b.doneFirst = true; }),
         "'done'",
         "'done' before the echo",
         "'done' came before the echo",
         true,
         {"echo, 12 digits", "quiet line"}},
        {"done missing",
         with([](Behaviour& b) { b.done = false; }),
         "'done'",
         "no 'done'",
         "no 'done': send 'done' when each motion ends",
         true,
         {"echo, 12 digits", "quiet line"}},
        {"done split",
         with([](Behaviour& b) { b.splitDoneMs = 100; }),
         "'done'",
         "'done' split",
         "'done' came in pieces 100 ms apart",
         false,
         {"echo, 12 digits", "motion time", "frames during a motion", "quiet line"}},
        {"done twice",
         with([](Behaviour& b) { b.doneTimes = 2; }),
         "'done'",
         "'done' 2 times",
         "'done' came 2 times for one frame",
         false,
         {"echo, 12 digits", "quiet line"}},
        {"extra bytes",
         with([](Behaviour& b) { b.extraBefore = "OK\r\n"; }),
         "echo, 12 digits",
         "extra bytes 'OK\\x0D\\x0A' before the echo",
         "send nothing but the echo and 'done'",
         false,
         {"'done'", "motion time", "frames during a motion", "quiet line"}},
        {"ack delay",
         with([](Behaviour& b) { b.echoDelayMs = 1200; }),
         "echo, 12 digits",
         "slow echo",
         "slow echo: it began 1200 ms after the frame",
         false,
         {"start-up", "'done'", "motion time", "frames during a motion", "quiet line"}},
        {"chatter",
         with([](Behaviour& b) { b.chatter = "ready\n"; }),
         "quiet line",
         "chatter 'ready\\x0A'",
         "the controller sent 'ready\\x0A' unasked",
         false,
         {"echo, 12 digits", "'done'", "motion time"}},
        {"hang-up",
         with([](Behaviour& b) { b.hangupAtFrame = 3; }),
         "echo, 12 digits",
         "the line closed",
         "the line closed: the controller hung up",
         true,
         {"start-up"}},
        {"queued frames lost",
         with([](Behaviour& b) { b.dropsQueuedFrames = true; }),
         "frames during a motion",
         "frame 2 of 5 not answered in order",
         "frames sent during a motion went unanswered",
         false,
         {"'done'", "quiet line"}},
        {"lost after garbage",
         with([](Behaviour& b) { b.forgetsAfterGarbage = true; }),
         "garbage, then a frame",
         "frame not answered",
         "drop a spoilt frame once the line",
         false,
         {"'done'", "quiet line"}},
        {"split frames lost",
         with([](Behaviour& b) { b.dropsSplitFrames = true; }),
         "pause inside a frame",
         "frame not answered",
         "a frame with a 8 ms pause inside",
         false,
         {"'done'", "quiet line"}},
        {"done at once",
         with([](Behaviour& b) { b.speed = 100000; }),
         "motion time",
         "'done' does not wait for the motion",
         "'done' came as soon for a 20 degree move",
         false,
         {"'done'", "echo, 12 digits"}},
    };
    // SCOPED_TRACE puts the case's name on any failure inside the loop, since all cases share the
    // same expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Judged judged = judge(c.behaviour);
        const linkcheck::CheckRow& failed = judged.row(c.check);
        EXPECT_EQ(failed.verdict, Verdict::fail);
        EXPECT_EQ(failed.reason, c.reason);
        // Only a telling part of the conclusion is matched, so the rest of its wording may change.
        EXPECT_NE(judged.conclusion.find(c.conclusionHas), std::string::npos) << judged.conclusion;
        const std::string verdict = c.breaks ? "The panel's playback will not work"
                                             : "The panel's playback will work with this "
                                               "controller, but";
        // rfind at position 0 is a prefix test: it returns 0 only when the conclusion opens with
        // the expected verdict.
        EXPECT_EQ(judged.conclusion.rfind(verdict, 0), 0u) << judged.conclusion;
        // Any failed check gives status 1, even one that leaves the playback working.
        EXPECT_EQ(judged.status, 1);
        for (const char* check : c.stillPass) {
            EXPECT_EQ(judged.row(check).verdict, Verdict::pass) << check;
        }
    }
}

// Two faults at once. The extra byte fails the echo check, but that check alone does not break the
// playback. The missing 'done' does break it, so it must be named as the first fix even though the
// echo check comes earlier.
TEST(LinkCheck, TheFirstThingToFixIsTheFirstThatBreaksThePlayback) {
    Behaviour b;
    b.extraBefore = "X";
    b.done = false;
    const Judged judged = judge(b);
    EXPECT_EQ(judged.row("echo, 12 digits").verdict, Verdict::fail);
    EXPECT_NE(judged.conclusion.find("First fix: no 'done'"), std::string::npos)
        << judged.conclusion;
}

TEST(LinkCheck, AHangUpLeavesTheLaterChecksNotRun) {
    Behaviour b;
    // The first four frames are answered normally, so the 'done' check has already passed before
    // the line closes.
    b.hangupAtFrame = 5; // the first frame sent during a motion
    const Judged judged = judge(b);
    EXPECT_EQ(judged.row("'done'").verdict, Verdict::pass);
    EXPECT_EQ(judged.row("frames during a motion").reason, "the line closed");
    // Checks after the hang-up must be notRun, not fail, because nothing was sent for them.
    for (const char* later : {"garbage, then a frame", "pause inside a frame", "quiet line"}) {
        EXPECT_EQ(judged.row(later).verdict, Verdict::notRun) << later;
    }
}

// Makes the controller hang up at each write in turn. The test requires that some row reports the
// closed line and that the status is non-zero every time.
TEST(LinkCheck, AHangUpAtAnyWriteIsToldWithoutACrash) {
    // At every write of a run, the garbage and a frame's first half too: a
    // controller that resets on what it is sent drops its USB line there.
    linkcheck::Options o = options();
    // A --beyond value is given so that the beyond step runs too and its writes are counted.
    o.beyondGiven = true;
    o.beyondJoint = protocol::shoulder;
    o.beyondValue = 200;
    const linkcheck::RunRecord whole = MadeUpController(linkcheck::makePlan(o), Behaviour{}).run();
    int writes = 0;
    // These parts of the record are lists of steps, while the four below are single steps. Each
    // entry in a step's sent list is counted as one write.
    for (const auto* steps : {&whole.startup, &whole.singles, &whole.pause}) {
        for (const linkcheck::StepRecord& step : *steps) {
            writes += int(step.sent.size());
        }
    }
    for (const auto* step : {&whole.queued, &whole.garbage, &whole.quiet, &whole.beyond}) {
        writes += int(step->sent.size());
    }
    // Guards the loop: if the count came out small, the hang-up loop below would try only a few
    // places and could pass without testing much.
    ASSERT_GT(writes, 12);
    for (int write = 1; write <= writes; ++write) {
        Behaviour b;
        b.hangupAtWrite = write;
        const Judged judged = judge(b, o);
        int told = 0;
        for (const linkcheck::CheckRow& r : judged.rows) {
            // The comparison adds 1 for each row that reports the closed line.
            told += r.reason == "the line closed";
        }
        EXPECT_GE(told, 1) << "write " << write << ": " << judged.conclusion;
        EXPECT_NE(judged.status, 0) << "write " << write;
    }
}

// Each case sets a true speed, the span moved, a delay before the echo, and a time per byte on the
// line. measuredSpeed must land within 2% of the true speed. For example, at 90 deg/s anything
// from 88.2 to 91.8 passes.
TEST(LinkCheck, TheSpeedComesFromTheDonesWithinTwoPercent) {
    struct Case {
        double speed;
        int span;
        double echoDelayMs;
        double byteMs;
    };
    // simavr's UART: 1.144 ms a byte, so an echo queued behind a "done"
    // comes 4.6 ms after the motion set off.
    for (const Case& c : std::vector<Case>{{90, 10, 0.4, 0},
                                           {90, 10, 0.3, 1.144},
                                           {90, 45, 0.4, 1.042},
                                           {45, 10, 3, 0},
                                           {180, 10, 0.4, 1.042},
                                           {30, 5, 1200, 1.042}}) {
        // The trace shows the case's speed, since several cases share a speed but differ in delay
        // or byte time.
        SCOPED_TRACE(c.speed);
        Behaviour b;
        b.speed = c.speed;
        b.echoDelayMs = c.echoDelayMs;
        b.byteMs = c.byteMs;
        const linkcheck::Options o = options(c.span, c.speed);
        const auto run = MadeUpController(linkcheck::makePlan(o), b).run();
        // The slowest case pairs a 1200 ms echo delay with 30 deg/s. The speed must still come out
        // right, because it is taken from the 'done's and not from the echo.
        EXPECT_NEAR(linkcheck::measuredSpeed(run), c.speed, 0.02 * c.speed);
    }
    // Given another speed than the controller's, the motion check says so.
    Behaviour slow;
    // The controller moves at 45 deg/s while the options still say 90. The motion check fails for
    // that mismatch, and the conclusion reports the speed the 'done's actually show.
    slow.speed = 45;
    const Judged judged = judge(slow);
    EXPECT_EQ(judged.row("motion time").reason, "not the --speed of 90.0 deg/s");
    EXPECT_NE(judged.conclusion.find("the 'done's show 45.0 deg/s"), std::string::npos);
}

TEST(LinkCheck, ABoardThatResetsOnOpeningIsToldAndPasses) {
    // Starts from a good run's record, then puts a step in front of it whose frame got no answer.
    linkcheck::RunRecord run = MadeUpController(linkcheck::makePlan(options()), Behaviour{}).run();
    linkcheck::StepRecord unanswered;
    unanswered.ran = true;
    unanswered.sent.push_back({0, 1, "450090090120", "450090090120"});
    unanswered.end = 2500;
    // Inserted at the front, the unanswered step becomes the first start-up step, as in a board
    // that resets when the port opens.
    run.startup.insert(run.startup.begin(), unanswered);
    const auto rows = linkcheck::judgeRun(run);
    // The first row is expected to be the start-up check. It still passes, and its figure explains
    // the lost first frame.
    EXPECT_EQ(rows.front().verdict, Verdict::pass);
    EXPECT_NE(rows.front().figure.find("the first frame went unanswered (the board resets when "
                                       "the port opens"),
              std::string::npos)
        << rows.front().figure;
}

TEST(LinkCheck, ALongFrameAndAJointBeyondItsLimit) {
    linkcheck::Options o = options();
    // A base of 175 with --beyond for joint 0 makes the run plan both the 13-digit echo check and
    // the beyond check. Neither is skipped here.
    o.around = {{175, 90, 90, 120}};
    o.beyondGiven = true;
    o.beyondJoint = 0;
    o.beyondValue = 640;
    Judged judged = judge({}, o);
    EXPECT_EQ(judged.row("echo, 13 digits").verdict, Verdict::pass);
    EXPECT_EQ(judged.row("beyond a limit").verdict, Verdict::pass);
    EXPECT_EQ(judged.status, 0);

    // A controller that reads twelve digits whatever the first one says.
    Behaviour twelve;
    // The controller echoes a 12-digit string in place of the 13-digit frame. The reason quotes
    // exactly what came back.
    twelve.wrongEcho = "100053509012";
    judged = judge(twelve, o);
    EXPECT_EQ(judged.row("echo, 13 digits").reason, "wrong echo: '100053509012'");
}

TEST(LinkCheck, TheTableShowsEachCheckWithItsFigureAndVerdict) {
    const Judged judged = judge({});
    const std::string text = linkcheck::table(judged.rows);
    // The first line of the table is the header. The columns are padded to fixed widths.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "check                   figure                                            verdict");
    // A skipped row has an empty figure, so its verdict sits after blank padding, and the verdict
    // says which option would run the check.
    EXPECT_NE(
        text.find("\nbeyond a limit                                                            "
                  "skipped: give --beyond JOINT=VALUE to try one\n"),
        std::string::npos)
        << text;
}

// Every mistake on the command line gets one line that says what to give.
TEST(LinkCheckOptions, BadInputGetsAPlainLine) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // The ranges below follow from what a frame carries. The gripper can be 0 to 999. With --span
    // 10, the shoulder of --around must lie from 10 to 989, so that both the lower and the higher
    // frame still fit. A shoulder of 5 would need -5.
    const std::vector<Case> cases{
        {{"--around", "90 90 90 120"},
         "no device given: tallomir-linkcheck DEVICE --around \"B S E G\", DEVICE such as "
         "/dev/ttyACM0 or COM3"},
        {{"/dev/ttyACM0"},
         "--around is needed: a pose the arm may move about safely, in degrees "
         "as typed into the panel, e.g. --around \"90 90 90 120\""},
        {{"/dev/ttyACM0", "--around", "90 90 90"},
         "--around wants 4 joints (base shoulder elbow gripper, e.g. \"90 90 90 120\"), got 3: "
         "\"90 90 90\""},
        {{"/dev/ttyACM0", "--around", "90 9x 90 120"},
         "--around: the shoulder \"9x\" is not a whole number of degrees (base shoulder elbow "
         "gripper, e.g. \"90 90 90 120\")"},
        {{"/dev/ttyACM0", "--around", "90 90.5 90 120"},
         "--around: the shoulder \"90.5\" is not a whole number of degrees (base shoulder elbow "
         "gripper, e.g. \"90 90 90 120\")"},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--span", "50"},
         "--span 50 is beyond 45 degrees: the check moves the arm only a little about --around; "
         "give 45 or less"},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--span", "ten"},
         "--span wants whole degrees from 1 to 45, got \"ten\""},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--span", "0"},
         "--span wants whole degrees from 1 to 45, got \"0\""},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--speed", "-5"},
         "--speed wants the controller's degrees per second, above 0, got \"-5\""},
        {{"/dev/ttyACM0", "--around", "65626 90 90 120"},
         "--around: the base 65626 is more than a frame carries: from -360 to 639"},
        {{"/dev/ttyACM0", "--around", "90 90 90 -1000"},
         "--around: the gripper -1000 is more than a frame carries: from 0 to 999"},
        {{"/dev/ttyACM0", "--around", "90 5 90 120"},
         "--around with --span 10 takes the shoulder to -5, which no frame carries: keep it "
         "from 10 to 989"},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--beyond", "wrist=200"},
         "--beyond wants JOINT=VALUE, JOINT one of base, shoulder, elbow, gripper and VALUE "
         "whole degrees, e.g. shoulder=200; got \"wrist=200\""},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--beyond", "base=1000"},
         "--beyond base=1000: a frame carries the base from -360 to 999"},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--speed"},
         "--speed wants a value (see tallomir-linkcheck --help)"},
        {{"/dev/ttyACM0", "--around", "90 90 90 120", "--fast"},
         "unknown option --fast (see tallomir-linkcheck --help)"},
        {{"/dev/ttyACM0", "COM3", "--around", "90 90 90 120"},
         "one device only, got /dev/ttyACM0 and COM3"},
    };
    // Each bad command line must give the error outcome and exactly its one-line message. The
    // message is also printed if the outcome check fails.
    for (const Case& c : cases) {
        const linkcheck::ParsedOptions parsed = linkcheck::parseOptions(c.arguments);
        EXPECT_EQ(parsed.outcome, linkcheck::ParsedOptions::Outcome::error) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(LinkCheckOptions, AGoodCommandLine) {
    // Spaces around --around are accepted, --speed may have a fraction, and --yes takes no value.
    // The device may come before the options.
    const auto parsed =
        linkcheck::parseOptions({"COM3", "--around", " 0 15 170 90 ", "--span", "15", "--speed",
                                 "45.5", "--beyond", "base=700", "--yes"});
    ASSERT_EQ(parsed.outcome, linkcheck::ParsedOptions::Outcome::run) << parsed.error;
    EXPECT_EQ(parsed.options.device, "COM3");
    EXPECT_EQ(parsed.options.around.value[2], 170);
    EXPECT_EQ(parsed.options.span, 15);
    EXPECT_EQ(parsed.options.speed, 45.5);
    EXPECT_TRUE(parsed.options.yes);
    const linkcheck::Plan plan = linkcheck::makePlan(parsed.options);
    // Each joint is taken 15 lower. In these frames a base of -15 goes out as 345, while shoulder
    // 0, elbow 155 and gripper 75 go out as 000, 155 and 075.
    EXPECT_EQ(plan.minus, "345000155075");
    // Only the named joint changes: base 700 goes out as 1060, which makes a 13-digit frame. The
    // other joints keep their --around values.
    EXPECT_EQ(plan.beyond, "1060015170090");
    // --help on its own gives the help outcome, with no device or --around needed.
    EXPECT_EQ(linkcheck::parseOptions({"--help"}).outcome, linkcheck::ParsedOptions::Outcome::help);
}

TEST(LinkCheckOptions, PortErrorsSayWhatToDo) {
    using linkcheck::PortError;
    // Only a telling part of this message is checked. The two below are checked as prefixes using
    // rfind at 0, so text after the prefix may vary.
    EXPECT_NE(linkcheck::portErrorMessage(PortError::noPermission, "/dev/ttyACM0")
                  .find("Add yourself to the dialout group"),
              std::string::npos);
    EXPECT_EQ(linkcheck::portErrorMessage(PortError::busy, "COM3")
                  .rfind("cannot open COM3: the port is busy: another program has it open", 0),
              0u);
    EXPECT_EQ(linkcheck::portErrorMessage(PortError::missing, "/dev/ttyACM9")
                  .rfind("cannot open /dev/ttyACM9: no such device. Is the board plugged in?", 0),
              0u);
}

} // namespace
