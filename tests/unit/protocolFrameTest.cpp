// The protocol's frames, reader, motions and limits with made-up times.
#include "protocol/frame.h"
#include "protocol/frameReader.h"
#include "protocol/jointLimits.h"
#include "protocol/motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using protocol::Joints;

// Writes each of the four values followed by one space, so two Joints compare as readable strings
// in EXPECT_EQ; {0, 97, 90, 160} becomes "0 97 90 160 ", trailing space included, which the last
// limits check spells out.
std::string text(const Joints& joints) {
    std::string shown;
    for (int16_t value : joints.value) {
        shown += std::to_string(value) + " ";
    }
    return shown;
}

// The cases show the base written as its value plus 360, with every field padded with zeros to at
// least three characters, joined with nothing in a frame and with single spaces in a waypoint
// line. Base 45 gives "405", base 640 gives "1000" and a 13-character frame, and a wider field
// such as 12345 is written whole rather than cut.
TEST(ProtocolFrame, EncodesFramesAndWaypointLinesAlike) {
    struct Case {
        Joints joints;
        const char* frame;
        const char* line;
    };
    const std::vector<Case> cases{
        {{{0, 97, 90, 160}}, "360097090160", "360 097 090 160"},
        {{{45, 90, 5, 160}}, "405090005160", "405 090 005 160"},
        {{{0, 0, 0, 0}}, "360000000000", "360 000 000 000"},
        {{{639, 999, 999, 999}}, "999999999999", "999 999 999 999"},
        {{{640, 1, 2, 3}}, "1000001002003", "1000 001 002 003"},
        {{{999, 0, 0, 160}}, "1359000000160", "1359 000 000 160"},
        {{{-360, 1000, 12345, 7}}, "000100012345007", "000 1000 12345 007"},
        // A stream padding with '0' pads in front of the sign.
        {{{-365, -5, -50, 160}}, "0-50-5-50160", "0-5 0-5 -50 160"},
    };
    for (const Case& c : cases) {
        const protocol::FieldsText frame = protocol::encodeFrame(c.joints);
        EXPECT_EQ(std::string(frame.text, frame.length), c.frame);
        // Also checks that the text is terminated at its length, so it can go where a C string is
        // expected; the check above compares only the first length characters.
        EXPECT_STREQ(frame.text, c.frame);
        const protocol::FieldsText line = protocol::encodeWaypointLine(c.joints);
        EXPECT_EQ(std::string(line.text, line.length), c.line);
    }
}

TEST(ProtocolFrame, WriteFieldsNeverWritesPastItsCapacity) {
    char out[8];
    std::fill(std::begin(out), std::end(out), '#');
    // With room for five characters exactly five land and the '#' after them stays, so no
    // terminator is squeezed in. The returned 12 is more than the capacity, which is how a caller
    // tells the text was cut.
    const size_t length = protocol::writeFields({{0, 97, 90, 160}}, 0, out, 5);
    EXPECT_EQ(length, 12u) << "the whole length, to tell the text was cut";
    EXPECT_EQ(std::string(out, 8), "36009###");
    // Exactly the text's length: no room for the terminator, none written.
    char exact[13];
    // A sentinel one past the capacity, which must still be '#' afterwards.
    exact[12] = '#';
    EXPECT_EQ(protocol::writeFields({{0, 97, 90, 160}}, 0, exact, 12), 12u);
    EXPECT_EQ(std::string(exact, 13), "360097090160#");
}

// A frame is 12 digits, or 13 when its first digit is '1'. The base is read back minus 360, so
// "000" gives -360 and "1359" gives 999. Any length, letter or space that breaks this rejects the
// whole frame.
TEST(ProtocolFrame, DecodesWholeFramesOnly) {
    struct Case {
        std::string frame;
        bool valid;
        Joints joints;
    };
    const std::vector<Case> cases{
        {"360097090160", true, {{0, 97, 90, 160}}},
        {"405090005160", true, {{45, 90, 5, 160}}},
        {"000000000000", true, {{-360, 0, 0, 0}}},
        {"999999999999", true, {{639, 999, 999, 999}}},
        {"1000000000000", true, {{640, 0, 0, 0}}},
        {"1359001002003", true, {{999, 1, 2, 3}}},
        {"36009709016", false, {}},   // one short
        {"3600970901600", false, {}}, // 13 digits not starting with '1'
        {"135900100200", false, {}},  // 12 digits starting with '1'
        {"36009709016x", false, {}},  // not a digit
        {"360 97090160", false, {}},  // a space
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Filled with 7s so the check below can see that a rejected frame leaves the output
        // untouched rather than half-written.
        Joints got{{7, 7, 7, 7}};
        EXPECT_EQ(protocol::decodeFrame(c.frame.data(), c.frame.size(), got), c.valid) << c.frame;
        EXPECT_EQ(text(got), text(c.valid ? c.joints : Joints{{7, 7, 7, 7}})) << c.frame;
    }
    // The length is chosen from the first byte alone: a leading '1' is taken to start a four-digit
    // base field (1000 to 1359), so it means 13 bytes, and every other byte, a letter included,
    // means 12.
    EXPECT_EQ(protocol::frameLength('1'), 13u);
    for (char first : {'0', '2', '3', '9', 'x'}) {
        EXPECT_EQ(protocol::frameLength(first), 12u) << first;
    }
}

// Made-up moments from start, which may lie just before the wrap-around.
struct Chunk {
    uint32_t ms;
    std::string bytes; // empty: only time passes (idle)
};

// Feeds each chunk byte by byte, all at the same moment, or calls idle for an empty chunk, and
// writes every frame or drop as text. Any other result adds nothing, so an empty string means the
// reader is still holding its bytes.
std::string readAll(const std::vector<Chunk>& chunks, uint32_t start) {
    protocol::FrameReader reader;
    std::string events;
    auto note = [&](protocol::FrameReader::Result result) {
        if (result == protocol::FrameReader::Result::frame) {
            events += "frame " + std::string(reader.frame(), reader.frameSize()) + ";";
        } else if (result == protocol::FrameReader::Result::dropped) {
            events += "dropped " + std::string(reader.droppedBytes(), reader.droppedKeptSize());
            // The reader keeps at most droppedKeptSize bytes of a spoilt run but counts all of
            // them, so " of N" is added only when some were not kept, as for the 40-byte run.
            if (reader.droppedCount() != reader.droppedKeptSize()) {
                events += " of " + std::to_string(reader.droppedCount());
            }
            events += ";";
        }
    };
    for (const Chunk& chunk : chunks) {
        // With a start of 0xFFFFFFF0 this unsigned sum passes zero after 16 ms, so silence has to
        // be measured across the wrap.
        const uint32_t now = start + chunk.ms;
        if (chunk.bytes.empty()) {
            note(reader.idle(now));
        }
        for (char byte : chunk.bytes) {
            note(reader.feed(byte, now));
        }
    }
    return events;
}

// The cases place the silence at 20 ms: a partial frame survives 19 ms of idle and is dropped at
// 20. A bad byte spoils everything until the next silence, whole frames after it included. A read
// after a silence first brings the drop of the held bytes, then its own frame.
TEST(ProtocolFrameReader, CutsTheStreamByFrameLengthAndSilence) {
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::string events;
    };
    const std::string long40(40, 'z');
    const std::vector<Case> cases{
        {"one frame", {{0, "360097090160"}}, "frame 360097090160;"},
        {"base of four digits", {{0, "1359090005160"}}, "frame 1359090005160;"},
        {"two frames in one read",
         {{0, "360000000160405090005160"}},
         "frame 360000000160;frame 405090005160;"},
        {"a frame over reads close together",
         {{0, "36009"}, {15, "7090"}, {30, "160"}},
         "frame 360097090160;"},
        {"a pause just short of the silence",
         {{0, "36009"}, {19, "7090160"}},
         "frame 360097090160;"},
        {"a short frame and silence", {{0, "36009"}, {25, ""}}, "dropped 36009;"},
        {"silence not yet long enough", {{0, "36009"}, {19, ""}}, ""},
        {"silence exactly long enough", {{0, "36009"}, {20, ""}}, "dropped 36009;"},
        {"a late read after silence splits",
         {{0, "36009"}, {40, "360097090160"}},
         "dropped 36009;frame 360097090160;"},
        {"a letter spoils until silence",
         {{0, "36x097090160360097090160"}, {25, ""}},
         "dropped 36x097090160360097090160;"},
        {"bytes keep spoiling while they come close together",
         {{0, "36x0"}, {15, "97090160"}, {30, "360097090160"}, {50, ""}},
         "dropped 36x097090160360097090160;"},
        {"after the spoilt part, frames again",
         {{0, "ab"}, {30, "360000000160"}},
         "dropped ab;frame 360000000160;"},
        {"a long spoilt run is counted whole",
         {{0, long40}, {20, ""}},
         "dropped " + long40.substr(0, protocol::droppedKept) + " of 40;"},
    };
    for (uint32_t start : {0u, 0xFFFFFFF0u}) {
        for (const Case& c : cases) {
            EXPECT_EQ(readAll(c.chunks, start), c.events) << c.name << " from " << start;
        }
    }
}

// A deadline exists only while a partial frame is held: none at first, start plus resyncSilenceMs
// after four bytes, and none again once the frame is whole.
TEST(ProtocolFrameReader, SaysWhenItNextDropsSomething) {
    for (uint32_t start : {100u, 0xFFFFFFF0u}) {
        protocol::FrameReader reader;
        uint32_t at = 0;
        EXPECT_FALSE(reader.silenceDeadline(at));
        for (char byte : std::string("3600")) {
            reader.feed(byte, start);
        }
        ASSERT_TRUE(reader.silenceDeadline(at));
        EXPECT_EQ(at, start + protocol::resyncSilenceMs);
        for (char byte : std::string("97090160")) {
            reader.feed(byte, start + 10);
        }
        EXPECT_FALSE(reader.silenceDeadline(at)) << "nothing left hanging after a whole frame";
    }
}

// The time is the largest joint change in thousandths of a degree divided by the speed, rounded to
// the nearest millisecond and never under 100. For example, 97 degrees at 90000 gives 1077.8, so
// 1078, and 10 degrees gives 111.1, so 111, where rounding up would give 112.
TEST(ProtocolMotion, LargestChangeAtTheSpeedNeverUnder100ms) {
    struct Case {
        Joints from;
        Joints to;
        uint32_t speed; // thousandths of a degree a second
        uint32_t ms;
    };
    const std::vector<Case> cases{
        {{{0, 0, 0, 160}}, {{0, 97, 90, 160}}, 90000, 1078},    // the shoulder leads
        {{{0, 97, 90, 160}}, {{0, 0, 0, 160}}, 90000, 1078},    // either direction
        {{{0, 0, 0, 160}}, {{180, 10, 10, 160}}, 90000, 2000},  // the base leads
        {{{0, 0, 0, 160}}, {{0, 0, 0, 90}}, 35000, 2000},       // the gripper leads
        {{{0, 0, 0, 160}}, {{0, 1, 0, 160}}, 90000, 100},       // the floor
        {{{0, 0, 0, 160}}, {{0, 0, 0, 160}}, 90000, 100},       // no change at all
        {{{0, 0, 0, 160}}, {{0, 9, 0, 160}}, 90000, 100},       // exactly the floor
        {{{0, 0, 0, 160}}, {{0, 10, 0, 160}}, 90000, 111},      // rounded to the ms
        {{{-360, 0, 0, 0}}, {{999, 0, 0, 0}}, 1, 1359000000},   // the slowest, the farthest
        {{{0, 0, 0, 160}}, {{0, 150, 0, 160}}, 100000000, 100}, // the tests' fast arm
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocol::motionTimeMs(c.from, c.to, c.speed), c.ms)
            << text(c.from) << "-> " << text(c.to);
    }
}

// Each joint moves linearly over the 2000 ms: at 500 ms the base is a quarter of the way to 90
// (22500) and the gripper a quarter of the way from 160 to 90 (142500). At 1999 ms the elbow's
// 44977.5 becomes 44977. Before the start and from 2000 ms on, the joints rest and moving is
// false.
TEST(ProtocolMotion, EveryJointLeavesAndArrivesTogether) {
    struct Case {
        uint32_t ms; // from the motion's start
        int32_t milli[protocol::jointCount];
        bool moving;
    };
    const std::vector<Case> cases{
        {uint32_t(-1000), {0, 0, 0, 160000}, false},
        {uint32_t(-1), {0, 0, 0, 160000}, false},
        {0, {0, 0, 0, 160000}, true},
        {500, {22500, 45000, 11250, 142500}, true},
        {1000, {45000, 90000, 22500, 125000}, true},
        {1999, {89955, 179910, 44977, 90035}, true},
        {2000, {90000, 180000, 45000, 90000}, false},
        {8000, {90000, 180000, 45000, 90000}, false},
    };
    // These starts put the motion, or the thousand milliseconds checked before it, across the
    // 32-bit wrap.
    for (uint32_t start : {1000u, 0xFFFFFFF0u, 0xFFFFF000u}) {
        const protocol::Motion motion{{{0, 0, 0, 160}}, {{90, 180, 45, 90}}, start, 2000};
        for (const Case& c : cases) {
            // uint32_t(-1000) plus start lands 1000 ms before the start; the message prints the
            // offset as a signed value.
            const uint32_t now = start + c.ms;
            for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
                EXPECT_EQ(protocol::milliDegreesAt(motion, joint, now), c.milli[joint])
                    << "joint " << int(joint) << " at " << int32_t(c.ms) << " from " << start;
            }
            EXPECT_EQ(protocol::moving(motion, now), c.moving) << int32_t(c.ms);
        }
    }
}

// Only joints whose set flag is on are clamped, to the nearer end of their inclusive range. The
// return has one bit per stopped joint: base 0b0001, shoulder 0b0010, elbow 0b0100. The gripper
// has no range here, so 999 and -9 pass.
TEST(ProtocolLimits, AJointOutsideStopsAtTheNearerEndAndSaysSo) {
    protocol::JointLimits limits = protocol::noLimits;
    limits.set[protocol::base] = true;
    limits.range[protocol::base] = {10, 200};
    limits.set[protocol::shoulder] = true;
    limits.range[protocol::shoulder] = {15, 165};
    limits.set[protocol::elbow] = true;
    limits.range[protocol::elbow] = {0, 170};
    struct Case {
        Joints wanted;
        Joints reached;
        protocol::StoppedJoints stopped;
    };
    const std::vector<Case> cases{
        {{{0, 97, 90, 160}}, {{10, 97, 90, 160}}, 0b0001},
        {{{100, 170, 90, 160}}, {{100, 165, 90, 160}}, 0b0010},
        {{{100, 15, 170, 999}}, {{100, 15, 170, 999}}, 0b0000}, // the ends are inside
        {{{300, 0, 999, 0}}, {{200, 15, 170, 0}}, 0b0111},      // no range for the gripper
        {{{-360, -5, -1, -9}}, {{10, 15, 0, -9}}, 0b0111},
    };
    for (const Case& c : cases) {
        Joints got = c.wanted;
        EXPECT_EQ(protocol::clampToLimits(got, limits), c.stopped) << text(c.wanted);
        EXPECT_EQ(text(got), text(c.reached));
    }
    // stopped tests one joint's bit in such a mask.
    EXPECT_TRUE(protocol::stopped(0b0100, protocol::elbow));
    EXPECT_FALSE(protocol::stopped(0b0100, protocol::shoulder));
    Joints free{{-360, 999, 999, 999}};
    // With noLimits nothing is clamped, even at each field's extremes.
    EXPECT_EQ(protocol::clampToLimits(free, protocol::noLimits), 0);
    EXPECT_EQ(text(free), "-360 999 999 999 ");
}

} // namespace
