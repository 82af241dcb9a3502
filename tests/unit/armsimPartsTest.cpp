// The simulator's parts on their own, with made-up clock values: no
// process, no line, no waiting. The frames, the reader, the motions and the
// schedule are the protocol's, tested on their own.
#include "answerFaults.h"
#include "armState.h"
#include "controller.h"
#include "eventLog.h"
#include "jointText.h"
#include "options.h"
#include "protocol/wrapTime.h"
#include "viewCamera.h"
#include "viewPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <string>
#include <vector>

namespace {

// printable turns any bytes into one token. Spaces, control bytes, the backslash and bytes such as
// 0xff each become \x and two lowercase hex digits, and digits and letters stay as they are, so "a
// b\r\n" gives a\x20b\x0d\x0a. Escaping the backslash too keeps a literal "\x20" in the input
// apart from an escaped space.
TEST(EventLog, ShowsBytesAsOnePrintableToken) {
    // The last case is built with an explicit length of 2, since a plain literal would end at its
    // leading NUL byte.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"360097090160", "360097090160"},
        {"a b\r\n", "a\\x20b\\x0d\\x0a"},
        {"back\\slash", "back\\x5cslash"},
        {std::string("\0\xff", 2), "\\x00\\xff"},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(printable(bytes), shown);
    }
}

TEST(ArmState, TheViewFollowsTheProtocolsMotionInDegrees) {
    ArmState arm;
    // Before any motion the snapshot is the rest pose, with the gripper at 160 and not moving,
    // whatever time is asked.
    const ArmSnapshot rest = arm.snapshot(0);
    EXPECT_FALSE(rest.moving);
    EXPECT_FLOAT_EQ(rest.current.gripper, 160) << "the rest pose before any frame";
    // The motion goes from the first pose to the second, starting at 1000 and lasting 2000, so it
    // runs from 1000 to 3000. At 1500 each joint is a quarter of the way: base 90 / 4 = 22.5, and
    // gripper 160 - 69 / 4 = 142.75.
    const protocol::Motion motion{{{0, 0, 0, 160}}, {{90, 180, 45, 91}}, 1000, 2000};
    // 0b0100 sets bit 2, the elbow in base, shoulder, elbow, gripper order. It comes back as
    // stopped {false, false, true, false} at every moment, even before the motion starts.
    arm.startMotion(motion, 0b0100);
    struct Case {
        uint32_t ms;
        Pose pose;
        bool moving;
    };
    const std::vector<Case> cases{
        {999, {0, 0, 0, 160}, false},
        {1500, {22.5f, 45, 11.25f, 142.75f}, true},
        {2000, {45, 90, 22.5f, 125.5f}, true},
        {3000, {90, 180, 45, 91}, false},
    };
    for (const Case& c : cases) {
        const ArmSnapshot shot = arm.snapshot(c.ms);
        EXPECT_FLOAT_EQ(shot.current.base, c.pose.base) << c.ms;
        EXPECT_FLOAT_EQ(shot.current.shoulder, c.pose.shoulder) << c.ms;
        EXPECT_FLOAT_EQ(shot.current.elbow, c.pose.elbow) << c.ms;
        EXPECT_FLOAT_EQ(shot.current.gripper, c.pose.gripper) << c.ms;
        EXPECT_EQ(shot.moving, c.moving) << c.ms;
        // The target is the motion's end from the moment startMotion is called, so it holds at 999
        // too, before the motion begins.
        EXPECT_EQ(shot.target.value[protocol::gripper], 91);
        EXPECT_EQ(shot.stopped, (JointFlags{false, false, true, false}));
    }
}

// An arm seen from outside (the board): the target is what it was aimed at,
// whatever stretch of the way it is on; a motion started from the schedule
// aims it at the motion's end.
TEST(ArmState, TheTargetIsTheAimNotTheStretchUnderWay) {
    ArmState arm;
    // aim sets the target and the stopped flags (0b0010 marks the shoulder) without moving
    // anything; the stretches given to follow move the current pose.
    arm.aim({{90, 180, 45, 91}}, 0b0010);
    arm.follow({{{0, 0, 0, 160}}, {{2, 4, 1, 158}}, 1000, 20});
    // 1010 is halfway through the 20 ms stretch that starts at 1000, so the shoulder is halfway
    // from 0 to 4: 2.
    ArmSnapshot shot = arm.snapshot(1010);
    EXPECT_EQ(shot.target.value[protocol::shoulder], 180);
    EXPECT_EQ(shot.target.value[protocol::gripper], 91);
    EXPECT_FLOAT_EQ(shot.current.shoulder, 2);
    EXPECT_TRUE(shot.moving);
    EXPECT_EQ(shot.stopped, (JointFlags{false, true, false, false}));
    // The next stretch starts where the last one ended. At 1040 it is over (1020 + 20), so the
    // shoulder sits at its end, 8.
    arm.follow({{{2, 4, 1, 158}}, {{4, 8, 2, 156}}, 1020, 20});
    shot = arm.snapshot(1040);
    EXPECT_EQ(shot.target.value[protocol::shoulder], 180) << "the next stretch keeps the aim";
    EXPECT_FLOAT_EQ(shot.current.shoulder, 8);
    // startMotion with flags 0 replaces both the aim and the stopped flags, so the target becomes
    // this motion's end and no joint is marked.
    arm.startMotion({{{4, 8, 2, 156}}, {{10, 20, 30, 140}}, 2000, 500}, 0);
    shot = arm.snapshot(2000);
    EXPECT_EQ(shot.target.value[protocol::elbow], 30);
    EXPECT_EQ(shot.stopped, JointFlags{});
}

// Fault options around the schedule's answers, with made-up times.
std::string shaped(const std::vector<std::string>& words,
                   const std::function<void(AnswerFaults&)>& answers) {
    // The program name goes first so the vector matches main's argv, which parseOptions takes as
    // it is.
    std::vector<std::string> argv{"tallomir-armsim"};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<char*> pointers;
    for (std::string& word : argv) {
        // data() gives a writable char* into each string's own buffer; argv is not changed after
        // this, so the pointers stay valid for the parse.
        pointers.push_back(word.data());
    }
    SimOptions options;
    std::string error;
    EXPECT_TRUE(parseOptions(static_cast<int>(pointers.size()), pointers.data(), options, error))
        << error;
    // AnswerFaults is built from the parsed options, so the fault switches decide what the pieces
    // look like.
    AnswerFaults faults(options);
    // The callback feeds in the schedule's acknowledgements and dones at made-up times, before
    // anything is taken.
    answers(faults);
    std::string sent;
    uint32_t now = 0;
    AnswerFaults::Piece piece;
    // nextAt gives the next moment a piece is due and returns false once nothing is left, so the
    // loop drains every piece.
    for (uint32_t at = 0; faults.nextAt(at);) {
        // One millisecond before that moment take must give nothing, which shows no piece leaves
        // early.
        EXPECT_FALSE(faults.take(at - 1, piece)) << "nothing before its moment";
        // now moves to at through protocol::timeReached from wrapTime rather than through a plain
        // comparison of the two times.
        now = protocol::timeReached(at, now) ? at : now;
        // Every piece due at now goes out in order. Each is recorded as "time:bytes", with its log
        // text in parentheses when it has one, so a bare "do" carries no log text.
        while (faults.take(now, piece)) {
            sent += std::to_string(now) + ":" + piece.bytes +
                    (piece.logText.empty() ? "" : "(" + piece.logText + ")") + " ";
        }
    }
    return sent;
}

TEST(AnswerFaults, ShapeWhatTheScheduleSends) {
    // The schedule acknowledged at 10, said done at 110, acknowledged the
    // next frame at 110 and said done at 210.
    const auto twoFrames = [](AnswerFaults& faults) {
        faults.acknowledge("360000000160", 10);
        faults.done("done", 110);
        faults.acknowledge("360001000160", 110);
        faults.done("done", 210);
    };
    struct Case {
        std::vector<std::string> options;
        std::string sent;
    };
    // --extra sends its bytes before each acknowledgement and logs them through printable
    // (X\x20Y); --no-done drops the dones and --silent drops everything. With --ack-delay 300 the
    // first ack moves from 10 to 10 + 300 + 1 = 311, and the later pieces follow: done at 411,
    // then the second ack at 411.
    const std::vector<Case> cases{
        {{},
         "10:360000000160(ack 360000000160) 110:done(done) 110:360001000160(ack 360001000160) "
         "210:done(done) "},
        {{"--silent"}, ""},
        {{"--no-done"}, "10:360000000160(ack 360000000160) 110:360001000160(ack 360001000160) "},
        {{"--extra", "X Y", "--no-done"},
         "10:X Y(extra X\\x20Y) 10:360000000160(ack 360000000160) 110:X Y(extra X\\x20Y) "
         "110:360001000160(ack 360001000160) "},
        // The next acknowledgement waits for "ne".
        {{"--split-done"},
         "10:360000000160(ack 360000000160) 110:do 210:ne(done) 210:360001000160(ack "
         "360001000160) 210:do 310:ne(done) "},
        // A whole millisecond more, since the moment a frame came is counted
        // in whole milliseconds.
        {{"--ack-delay", "300"},
         "311:360000000160(ack 360000000160) 411:done(done) 411:360001000160(ack 360001000160) "
         "511:done(done) "},
    };
    for (const Case& c : cases) {
        // The failure message names the case by its first option; the case with no options shows
        // nothing.
        EXPECT_EQ(shaped(c.options, twoFrames), c.sent) << (c.options.empty() ? "" : c.options[0]);
    }
}

TEST(AnswerFaults, TheSpeedAndLimitsReachTheSchedule) {
    SimOptions options;
    // 0.0014 degrees per second is 1.4 millidegrees per second, which becomes 1.
    options.speedDegPerS = 0.0014;
    std::string error;
    // parseLimits accepts a base high of 100000; it is cut down only when the limits are turned
    // into schedule settings.
    ASSERT_TRUE(parseLimits("elbow=0-170,base=0-100000", options.limits, error));
    const protocol::ScheduleSettings settings = scheduleSettings(options);
    EXPECT_EQ(settings.speedMilliDegPerS, 1u);
    EXPECT_TRUE(settings.limits.set[protocol::elbow]);
    EXPECT_EQ(settings.limits.range[protocol::elbow].high, 170);
    EXPECT_EQ(settings.limits.range[protocol::base].high, INT16_MAX) << "as far as a joint goes";
    // 1e12 degrees per second would be 1e15 millidegrees, beyond uint32_t, so the speed saturates
    // at UINT32_MAX.
    options.speedDegPerS = 1e12;
    EXPECT_EQ(scheduleSettings(options).speedMilliDegPerS, UINT32_MAX);
    options.speedDegPerS = 90;
    EXPECT_EQ(scheduleSettings(options).speedMilliDegPerS, 90000u);
}

TEST(JointLimits, ParsesRangesPerJoint) {
    // Each parseLimits call sets only the joints it names, so the second call adds base and keeps
    // shoulder and gripper from the first.
    protocol::JointLimits limits = protocol::noLimits;
    std::string error;
    ASSERT_TRUE(parseLimits("shoulder=15-165,gripper=90-180", limits, error)) << error;
    ASSERT_TRUE(parseLimits("base=0-270", limits, error)) << error;
    // Indexes 0 to 3 are base, shoulder, elbow and gripper.
    EXPECT_TRUE(limits.set[0] && limits.range[0].low == 0 && limits.range[0].high == 270);
    EXPECT_TRUE(limits.set[1] && limits.range[1].low == 15 && limits.range[1].high == 165);
    // The elbow was never named, so it stays without limits.
    EXPECT_FALSE(limits.set[2]);
    EXPECT_TRUE(limits.set[3] && limits.range[3].low == 90 && limits.range[3].high == 180);
}

TEST(JointLimits, RejectsMalformedRangesSayingWhatWasExpected) {
    // The cases cover an empty string, missing parts, reversed bounds (165-15), an unknown joint,
    // a decimal, letters, stray commas and a capitalised joint name.
    for (const std::string bad :
         {"", "shoulder", "shoulder=", "shoulder=15", "shoulder=15-", "shoulder=-165",
          "shoulder=165-15", "wrist=0-10", "shoulder=1.5-10", "shoulder=a-b", "shoulder=0-10,",
          ",shoulder=0-10", "shoulder=0-10,,elbow=0-5", "Shoulder=0-10"}) {
        protocol::JointLimits limits = protocol::noLimits;
        std::string error;
        EXPECT_FALSE(parseLimits(bad, limits, error)) << "'" << bad << "'";
        EXPECT_NE(error.find("expected JOINT=LOW-HIGH"), std::string::npos) << error;
        // The shoulder stays unset even when a valid shoulder range comes before the bad part
        // ("shoulder=0-10,"). parseLimits takes nothing unless the whole string parses.
        EXPECT_FALSE(limits.set[1]) << "nothing taken from '" << bad << "'";
    }
}

TEST(JointLimits, LogLinesNameTheJointItsRangeAndWhereItStopped) {
    protocol::JointLimits limits = protocol::noLimits;
    std::string error;
    ASSERT_TRUE(parseLimits("base=10-200,shoulder=15-165,elbow=0-170", limits, error));
    struct Case {
        protocol::Joints wanted;
        std::vector<std::string> lines;
    };
    // Bounds are inclusive, so shoulder 15 and elbow 170 pass. The gripper has no range here, so
    // 999 never stops it.
    const std::vector<Case> cases{
        {{{0, 97, 90, 160}}, {"limit base 0 outside 10-200, stopped at 10"}},
        {{{100, 170, 90, 160}}, {"limit shoulder 170 outside 15-165, stopped at 165"}},
        {{{100, 15, 170, 999}}, {}},
        {{{300, 0, 999, 0}},
         {"limit base 300 outside 10-200, stopped at 200",
          "limit shoulder 0 outside 15-165, stopped at 15",
          "limit elbow 999 outside 0-170, stopped at 170"}},
    };
    for (const Case& c : cases) {
        protocol::Joints reached = c.wanted;
        // clampToLimits moves reached into range and returns which joints it stopped; wanted keeps
        // the asked value for the line.
        const protocol::StoppedJoints stopped = protocol::clampToLimits(reached, limits);
        std::vector<std::string> lines;
        // Walking the joints by index gives the lines in base, shoulder, elbow, gripper order, as
        // the last case expects.
        for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
            if (protocol::stopped(stopped, joint)) {
                lines.push_back(limitLine(joint, c.wanted.value[joint], limits.range[joint],
                                          reached.value[joint]));
            }
        }
        EXPECT_EQ(lines, c.lines) << describeJoints(c.wanted);
    }
    EXPECT_EQ(describeJoints({{45, 90, 5, 160}}), "base 45 shoulder 90 elbow 5 gripper 160");
}

// argv as main gets it.
bool parse(std::vector<std::string> words, SimOptions& options, std::string& error) {
    // words is taken by value, so adding the program name leaves the caller's vector alone, and
    // the strings outlive the parse.
    words.insert(words.begin(), "tallomir-armsim");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(Options, ViewCameraAndLimits) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--view", "--camera", "top", "--limits", "elbow=0-170", "--no-done"},
                      options, error))
        << error;
    EXPECT_TRUE(options.view);
    EXPECT_EQ(options.camera, CameraPreset::top);
    EXPECT_TRUE(options.limits.set[2]);
    EXPECT_TRUE(options.noDone);
    // An empty command line gives the defaults: no view, the reset camera and no help.
    SimOptions plain;
    ASSERT_TRUE(parse({}, plain, error));
    EXPECT_FALSE(plain.view);
    EXPECT_EQ(plain.camera, CameraPreset::reset);
    EXPECT_FALSE(plain.help);
}

TEST(Options, NumbersAtTheirBounds) {
    SimOptions options;
    std::string error;
    // These are the smallest values each option accepts: speed 0.001, ack delay 0 and hangup after
    // 1; --device takes any path.
    ASSERT_TRUE(parse(
        {"--speed", "0.001", "--ack-delay", "0", "--hangup-after", "1", "--device", "/dev/null"},
        options, error))
        << error;
    EXPECT_EQ(options.speedDegPerS, 0.001);
    EXPECT_EQ(options.ackDelayMs, 0);
    EXPECT_EQ(options.hangupAfter, 1);
    EXPECT_EQ(options.device, "/dev/null");
}

// --help wins over whatever follows it, as the table it prints is what the
// user asked for.
TEST(Options, HelpEndsTheParsing) {
    SimOptions options;
    std::string error;
    // --silent before --help is taken. --bogus and --speed -5 after it are never checked, so the
    // parse succeeds and leaves no error.
    EXPECT_TRUE(parse({"--silent", "--help", "--bogus", "--speed", "-5"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_EQ(error, "");
}

TEST(Options, ABadCommandLineIsOneLineSayingWhatWasExpected) {
    // Messages for a missing value or an unknown option go on with this usage text and are
    // compared only by their start.
    const std::string usage = "; usage: tallomir-armsim [--speed DEG_PER_S]";
    struct Case {
        std::vector<std::string> words;
        std::string message; // whole, or its start when it goes on with the usage
    };
    const std::string speed = " (expected a number of degrees per second, at least 0.001)";
    const std::string delay = " (expected a whole number of milliseconds, 0 or more)";
    const std::string frames = " (expected a whole number of frames, 1 or more)";
    // Refused values include 0.0005 below the minimum, "90deg" with a trailing unit, and "nan". An
    // empty value is quoted as empty in the message.
    const std::vector<Case> cases{
        {{"--camera", "back"}, "bad value for --camera: back (expected side, top or front)"},
        {{"--camera"}, "--camera needs a value" + usage},
        {{"--limits", "elbow=170-0"},
         "bad value for --limits: elbow=170-0 (expected JOINT=LOW-HIGH[,...] with JOINT base, "
         "shoulder, elbow or gripper and whole numbers LOW <= HIGH)"},
        {{"--view=yes"}, "unknown option --view=yes" + usage},
        {{"--speed", "0"}, "bad value for --speed: 0" + speed},
        {{"--speed", "-5"}, "bad value for --speed: -5" + speed},
        {{"--speed", "0.0005"}, "bad value for --speed: 0.0005" + speed},
        {{"--speed", "90deg"}, "bad value for --speed: 90deg" + speed},
        {{"--speed", "nan"}, "bad value for --speed: nan" + speed},
        {{"--ack-delay", "x"}, "bad value for --ack-delay: x" + delay},
        {{"--ack-delay", "-1"}, "bad value for --ack-delay: -1" + delay},
        {{"--ack-delay", "2.5"}, "bad value for --ack-delay: 2.5" + delay},
        // Beyond an int: refused, never converted.
        {{"--ack-delay", "1e20"}, "bad value for --ack-delay: 1e20" + delay},
        {{"--hangup-after", "0"}, "bad value for --hangup-after: 0" + frames},
        {{"--hangup-after", ""}, "bad value for --hangup-after: " + frames},
        {{"--device", ""}, "bad value for --device:  (expected the path of a device)"},
        {{"--speed", "90", "--hangup-after"}, "--hangup-after needs a value" + usage},
    };
    for (const Case& c : cases) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.words, options, error)) << c.message;
        // A message with the usage in it is compared only up to its own length, so the rest of the
        // usage text is not fixed here.
        if (c.message.find(usage) == std::string::npos) {
            EXPECT_EQ(error, c.message);
        } else {
            EXPECT_EQ(error.substr(0, c.message.size()), c.message);
        }
        // Every error, usage included, is a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The camera's place around its target, as a distance and two angles, so that turns and zooms can
// be checked one at a time.
struct Orbit {
    float distance;
    float yawDegrees; // of the camera's offset from its target, around the vertical
    float pitchDegrees;
};

Orbit orbitOf(const CameraPlacement& placed) {
    const float dx = placed.position.x - placed.target.x;
    const float dy = placed.position.y - placed.target.y;
    const float dz = placed.position.z - placed.target.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float degrees = 180.0f / 3.14159265f;
    // Yaw atan2(dx, dz) is 0 with the camera on the target's +z side and 90 on its +x side. Pitch
    // asin(dy / distance) is positive above the target and 90 straight above it.
    return {distance, std::atan2(dx, dz) * degrees, std::asin(dy / distance) * degrees};
}

TEST(ViewCamera, DragOrbitsFromWhereTheViewIsAndTheWheelZooms) {
    ViewCamera camera;
    const Orbit start = orbitOf(camera.placement(0));
    // A drag of 30 and -5 turns the yaw by +30 and the pitch by -5 degrees and keeps the distance.
    camera.orbit(30, -5, 0);
    const Orbit turned = orbitOf(camera.placement(0));
    EXPECT_NEAR(turned.distance, start.distance, 1e-4);
    EXPECT_NEAR(turned.yawDegrees, start.yawDegrees + 30, 1e-3);
    EXPECT_NEAR(turned.pitchDegrees, start.pitchDegrees - 5, 1e-3);
    camera.orbit(0, 500, 0);
    // Even 500 more degrees of pitch stop short of 90.
    EXPECT_LT(orbitOf(camera.placement(0)).pitchDegrees, 90) << "never over the top";
    // Zooming in by 2 and then out by 2 brings the distance back, so opposite steps cancel.
    camera.zoom(2);
    EXPECT_LT(orbitOf(camera.placement(0)).distance, start.distance);
    camera.zoom(-2);
    EXPECT_NEAR(orbitOf(camera.placement(0)).distance, start.distance, 1e-4);

    // From the side view a drag starts where the side camera stands.
    ViewCamera side(CameraPreset::side);
    const Orbit square = orbitOf(side.placement(40));
    // Even a zero drag switches the side camera to orbiting and to perspective, starting from the
    // side camera's own yaw.
    side.orbit(0, 0, 40);
    EXPECT_TRUE(side.orbiting());
    EXPECT_FALSE(side.placement(40).orthographic);
    EXPECT_NEAR(orbitOf(side.placement(40)).yawDegrees, square.yawDegrees, 1e-3);
    // Choosing the preset again leaves orbiting and goes back to orthographic.
    side.choose(CameraPreset::side);
    EXPECT_FALSE(side.orbiting());
    EXPECT_TRUE(side.placement(40).orthographic);
}

TEST(ViewPlacement, OnOneMonitorItKeepsClearOfWhatIsTypedAndClicked) {
    // The panel shows its 1280 x 720 picture scaled as large as fits the
    // monitor, its shape kept and centred (picture: where, on the monitor):
    // its action bar ends at 100 and its column of boxes starts at 906.
    struct Case {
        ScreenRect monitor;
        ScreenRect picture;
    } cases[] = {
        {{0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {{0, 0, 1366, 768}, {0, 0, 1365, 768}},
        {{100, 50, 2560, 1440}, {100, 50, 2560, 1440}},
        {{0, 0, 1920, 1200}, {0, 60, 1920, 1080}},  // bars above and below
        {{0, 0, 2560, 1080}, {320, 0, 1920, 1080}}, // bars left and right
        {{1280, 0, 1280, 1024}, {1280, 152, 1280, 720}},
    };
    // For 1366x768 the scale is 768 / 720 ≈ 1.067, which makes the picture 1280 × 1.067 ≈ 1365
    // wide at x 0. For 1280x1024 at x 1280 the scale is 1, with (1024 - 720) / 2 = 152 rows of
    // bars above.
    for (const Case& c : cases) {
        const ScreenRect got = viewPlacement({c.monitor});
        const ScreenRect& p = c.picture;
        const std::string where =
            std::to_string(c.monitor.width) + "x" + std::to_string(c.monitor.height);
        // The scale comes from the picture's width over the panel's 1280.
        const double scale = p.width / 1280.0;
        // The window must start below the action bar, end left of the column of boxes and stay
        // inside the picture.
        EXPECT_GE(got.y, p.y + 100 * scale) << where;
        EXPECT_LE(got.x + got.width, p.x + 906 * scale) << where;
        EXPECT_GE(got.x, p.x) << where;
        EXPECT_LE(got.y + got.height, p.y + p.height) << where;
        // Where the side view is, at the same size on the picture.
        EXPECT_NEAR(got.x, p.x + 10 * scale, 1) << where;
        EXPECT_NEAR(got.y, p.y + 110 * scale, 1) << where;
        EXPECT_NEAR(got.width, 420 * scale, 1) << where;
        EXPECT_NEAR(got.height, 280 * scale, 1) << where;
    }
}

TEST(ViewPlacement, ASecondMonitorGetsItLargeInTheMiddle) {
    // With a second 1920x1080 monitor at x 1280, a 1280x720 window is centred on it: x = 1280 +
    // (1920 - 1280) / 2 = 1600, y = (1080 - 720) / 2 = 180.
    const ScreenRect got = viewPlacement({{0, 0, 1280, 720}, {1280, 0, 1920, 1080}});
    EXPECT_EQ(got.x, 1280 + 320);
    EXPECT_EQ(got.y, 180);
    EXPECT_EQ(got.width, 1280);
    EXPECT_EQ(got.height, 720);
}

} // namespace
