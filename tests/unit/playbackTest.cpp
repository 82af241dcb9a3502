#include "playback.h"
#include "armSim.h"
#include "captured.h"
#include "elapsed.h"
#include "fileText.h"
#include "madeUpClock.h"
#include "panels/programPanel.h"
#include "scriptedController.h"
#include "serialPort.h"
#include "tempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// Moves end after the simulator's shortest motion, 100 ms: "done" never
// joins the acknowledgement read, which ends 50 ms after the echo.
const std::vector<std::string> fastArm{"--speed", "10000"};
// The clock as a playback that runs out of time finds it: the deadline set
// as the line goes out, and the whole limit gone at the next look.
const std::vector<milliseconds> limitPassed{milliseconds(0), doneTimeLimit};
// Written through the port after a playback, to learn what it wrote before.
const std::string endMark = "#";

const char doneLine[] = "'done' received from serial device!\n";
const char readFailed[] = "Error: Failed to read from serial port\n";

// The four console lines of a line that was sent and finished.
std::string played(const std::string& frame, const std::string& acknowledgement) {
    return "lineRead = " + frame + "\n\n" + acknowledgement + "\n" + doneLine;
}

std::string echoed(const std::vector<std::string>& frames) {
    std::string out;
    for (const std::string& frame : frames) {
        out += played(frame, frame);
    }
    return out;
}

std::string joined(const std::vector<std::string>& frames) {
    std::string all;
    for (const std::string& frame : frames) {
        all += frame;
    }
    return all;
}

std::string stoppedAt(int line, const std::string& why) {
    return "Error: Playback stopped at line " + std::to_string(line) + ": " + why + "\n";
}

// A scripted controller and the port a playback writes to, open on it.
struct Wire {
    explicit Wire(const ControllerScript& script = {})
        : controller(script), port(controller.device()) {
        Captured err(std::cerr);
        opened = port.open();
    }

    // Everything the playback wrote to the controller.
    std::string sent() {
        port.write(endMark);
        return controller.writtenUpTo(endMark);
    }

    ScriptedController controller;
    SerialPort port;
    bool opened = false;
};

class PlaybackTest : public ::testing::Test {
  protected:
    // Opens a program holding content and raises the play request.
    void program(const std::string& content) {
        const std::string path = folder / "program.txt";
        writeFile(path, content);
        panel.currentFilePath = path;
        panel.isPlayPressed = true;
    }

    // Plays with the console captured; returns standard output.
    std::string play(SerialPort& port) {
        Captured out(std::cout);
        Captured err(std::cerr);
        const auto start = Clock::now();
        runPlayback(panel, port);
        tookMs = msSince(start);
        errors = err.str();
        EXPECT_FALSE(panel.isPlayPressed) << "the request is cleared";
        return out.str();
    }

    static bool openPort(SerialPort& port) {
        Captured err(std::cerr);
        return port.open();
    }

    TempFolder folder{"tallomirPlay"};
    // A second a look unless a test gives it times: the time limit passes
    // where a test says so, or after some 30 reads, however slow the machine.
    MadeUpClock clock;
    ProgramPanel panel;
    std::string errors;
    long tookMs = 0;
};

const std::string program2 = "405 090 005 160\n360 097 090 160\n";
const std::string frame1 = "405090005160";
const std::string frame2 = "360097090160";

// Spaces go wherever they stand, empty and blank lines are skipped, a CR of
// a CRLF line never goes out, a four-digit base makes a 13-digit frame, and
// from 9 characters on a line goes out unexamined.
TEST_F(PlaybackTest, SendsTheLinesInFileOrderWithoutSpaces) {
    const std::vector<std::string> frames{"405090005160", "360097090160", "1060090045160",
                                          "405090005160", "123456789",    "360000000000"};
    ControllerScript script;
    for (const std::string& frame : frames) {
        script.moves(frame);
    }
    Wire wire(script);
    ASSERT_TRUE(wire.opened);
    program(" 405 090 005 160\n"
            "\n"
            "   \n"
            "360 097 090 160\r\n"
            "1060 090 045 160\n"
            "40 5090 005160\n"
            "123 456 789\n"
            "360 000 000 000");
    EXPECT_EQ(play(wire.port), echoed(frames));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(wire.controller.finish(), "");
    EXPECT_EQ(wire.sent(), joined(frames));
}

// However "done" comes after the acknowledgement read, the wait sees it.
TEST_F(PlaybackTest, DoneInLaterReadsEndsTheWait) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks; // each after a silence that ends a read
    } cases[] = {
        {"alone", {"done"}},
        {"split over two reads", {"do", "ne"}},
        {"split over four reads", {"d", "o", "n", "e"}},
        {"with bytes before and after it", {"xx", "ydonez"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerScript script;
        script.receive(frame1).send(frame1);
        for (const std::string& chunk : c.chunks) {
            script.pause().send(chunk);
        }
        Wire wire(script);
        ASSERT_TRUE(wire.opened);
        program(frame1 + "\n");
        EXPECT_EQ(play(wire.port), echoed({frame1}));
        EXPECT_EQ(errors, "");
        EXPECT_EQ(wire.controller.finish(), "");
        EXPECT_EQ(wire.sent(), frame1);
    }
}

// A "done" after the frame's own echo in the acknowledgement read is this
// frame's; one before it, or from a controller that does not echo, is not.
TEST_F(PlaybackTest, DoneInTheAcknowledgementReadCountsOnlyAfterTheEcho) {
    const std::string frame3 = "370090045160";
    struct Case {
        const char* what;
        std::string queued; // in the line before the playback starts
        ControllerScript script;
        std::string program;
        std::string out;
        std::string errors;
    } cases[] = {
        {"with the echo, for several lines in a row", "",
         ControllerScript()
             .receive(frame1)
             .send(frame1 + "done")
             .receive(frame2)
             .send(frame2 + "done")
             .receive(frame3)
             .send(frame3 + "done"),
         program2 + "370 090 045 160\n",
         played(frame1, frame1 + "done") + played(frame2, frame2 + "done") +
             played(frame3, frame3 + "done"),
         ""},
        {"split between the acknowledgement read and the next", "",
         ControllerScript().receive(frame1).send(frame1 + "do").pause().send("ne"), frame1 + "\n",
         played(frame1, frame1 + "do"), ""},
        {"with bytes between the echo and it", "",
         ControllerScript().receive(frame1).send(frame1 + "\r\nxydone"), frame1 + "\n",
         played(frame1, frame1 + "\r\nxydone"), ""},
        // Left over from an earlier Send: the first waypoint still waits
        // for its own "done". The echo is queued behind it, so that it
        // surely shares the read however slowly the controller answers.
        {"queued before the playback, before the echo", frame2 + "done" + frame1,
         ControllerScript().receive(frame1).pause().quiet().send("done").moves(frame2), program2,
         played(frame1, frame2 + "done" + frame1) + played(frame2, frame2), ""},
        // The echo is queued too, so that it surely shares the read.
        {"queued from an earlier Send of the same frame", frame1 + "done" + frame1,
         ControllerScript().receive(frame1).pause().quiet().send("done").moves(frame2), program2,
         played(frame1, frame1 + "done" + frame1) + played(frame2, frame2), ""},
        // Without an echo nothing tells an old "done" from a new one.
        {"from a controller that does not echo, in the acknowledgement read", "",
         ControllerScript().receive(frame1).send("done"), frame1 + "\n",
         "lineRead = " + frame1 + "\n\ndone\n", stoppedAt(1, "no 'done' came")},
        {"from a controller that acknowledges otherwise, in a later read", "",
         ControllerScript().receive(frame1).send("ok").pause().send("done"), frame1 + "\n",
         played(frame1, "ok"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wire wire(c.script);
        ASSERT_TRUE(wire.opened);
        if (!c.queued.empty()) {
            ASSERT_TRUE(wire.controller.queue(c.queued));
        }
        program(c.program);
        clock.lookTimes(c.errors.empty() ? std::vector<milliseconds>{} : limitPassed);
        EXPECT_EQ(play(wire.port), c.out);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(wire.controller.finish(), "");
    }
}

// A quick move: "done" 20 ms after the echo, inside the acknowledgement read
// or, on a busy machine, in the next one. Either way the playback goes
// straight on; a lost "done" would run out the limit and stop it.
TEST_F(PlaybackTest, DoneSoonAfterTheEchoPlaysStraightThrough) {
    const std::vector<std::string> frames{frame1, frame2, "370090045160"};
    ControllerScript script;
    for (const std::string& frame : frames) {
        script.receive(frame).send(frame).pauseFor(milliseconds(20)).send("done");
    }
    Wire wire(script);
    ASSERT_TRUE(wire.opened);
    program(program2 + "370 090 045 160\n");
    const std::string out = play(wire.port);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(wire.controller.finish(), "");
    EXPECT_EQ(wire.sent(), joined(frames));
    std::string expected;
    std::string::size_type at = 0;
    for (const std::string& frame : frames) {
        const std::string joinedAck = played(frame, frame + "done");
        const std::string laterDone = played(frame, frame);
        const std::string& line =
            out.compare(at, joinedAck.size(), joinedAck) == 0 ? joinedAck : laterDone;
        expected += line;
        at += line.size();
    }
    EXPECT_EQ(out, expected);
}

TEST_F(PlaybackTest, NothingToPlay) {
    struct Case {
        const char* what;
        const char* content; // nullptr: no program open
        bool requested;
        std::string errors;
    } cases[] = {
        {"empty program", "", true, ""},
        {"blank lines only", "\n  \n\n", true, ""},
        {"no program open", nullptr, true, "Error opening file for reading.\n"},
        {"no request", "405 090 005 160\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wire wire;
        ASSERT_TRUE(wire.opened);
        if (c.content != nullptr) {
            program(c.content);
        } else {
            panel.currentFilePath = "";
        }
        panel.isPlayPressed = c.requested;
        EXPECT_EQ(play(wire.port), "");
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(wire.sent(), "");
    }
}

// A controller that never finishes a move stops the playback at the line
// it was sent, at the first look at the clock that finds the time limit
// passed, and not a look earlier: the limit costs no real time.
TEST_F(PlaybackTest, NoDoneWithinTheLimitStopsThePlayback) {
    const milliseconds oneShort = doneTimeLimit - milliseconds(1);
    struct Case {
        const char* what;
        std::string acknowledgement;      // "": the controller stays silent
        std::vector<std::string> chatter; // later reads, none of them "done"
        std::vector<milliseconds> looks;
    } cases[] = {
        {"silent", "", {}, limitPassed},
        {"acknowledges only", frame1, {}, limitPassed},
        {"acknowledges, then other bytes",
         frame1,
         {"x", "do"},
         {milliseconds(0), oneShort, doneTimeLimit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerScript script;
        script.receive(frame1);
        if (!c.acknowledgement.empty()) {
            script.send(c.acknowledgement);
        }
        for (const std::string& bytes : c.chatter) {
            script.pause().send(bytes);
        }
        Wire wire(script);
        ASSERT_TRUE(wire.opened);
        program(program2);
        clock.lookTimes(c.looks);
        EXPECT_EQ(play(wire.port), "lineRead = " + frame1 + "\n\n" + c.acknowledgement + "\n");
        EXPECT_EQ(errors, stoppedAt(1, "no 'done' came"));
        EXPECT_EQ(wire.sent(), frame1);
        EXPECT_EQ(clock.looked(), int(c.looks.size())) << "it stops at the look that finds the "
                                                          "limit gone, not one earlier or later";
        // Only the reads' own time: each read of a silent line lasts about a
        // second.
        EXPECT_LT(tookMs, 6000);
    }
}

// The controller goes away: the read that finds the line dead stops the
// playback at once, at the line it was reading for.
TEST_F(PlaybackTest, HangUpStopsThePlaybackAtThatLine) {
    struct Case {
        const char* what;
        ControllerScript script;
        std::string out;
        int line;
    } cases[] = {
        {"before the second acknowledgement",
         ControllerScript().moves(frame1).receive(frame2).hangUp(),
         played(frame1, frame1) + "lineRead = " + frame2 + "\n\n", 2},
        {"while the arm moves", ControllerScript().receive(frame1).send(frame1).pause().hangUp(),
         "lineRead = " + frame1 + "\n\n" + frame1 + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wire wire(c.script);
        ASSERT_TRUE(wire.opened);
        program(program2 + "360 000 000 000\n");
        EXPECT_EQ(play(wire.port), c.out);
        EXPECT_EQ(errors,
                  std::string(readFailed) + stoppedAt(c.line, "the serial port cannot be read"));
        EXPECT_EQ(wire.controller.finish(), "");
        EXPECT_LT(tookMs, 6000);
    }
}

// Without a device every read fails at once: one error each, no endless
// stream of them.
TEST_F(PlaybackTest, NoDeviceStopsAtTheFirstLine) {
    SerialPort port(folder / "noSuchDevice");
    program(program2);
    EXPECT_EQ(play(port), "lineRead = " + frame1 + "\n\n");
    EXPECT_EQ(errors, "Error: Failed to write to serial port\n" + std::string(readFailed) +
                          stoppedAt(1, "the serial port cannot be read"));
}

// A line shorter than 9 characters without its spaces is reported by its
// number and not sent.
TEST_F(PlaybackTest, ShortLinesAreSkipped) {
    Wire wire(ControllerScript().moves(frame1).moves(frame2));
    ASSERT_TRUE(wire.opened);
    program("1234 5678\n"
            "405 090 005 160\n"
            " 1 2 3 \n"
            "360 097 090 160\n");
    EXPECT_EQ(play(wire.port), echoed({frame1, frame2}));
    EXPECT_EQ(errors, "Error: Line 1 is too short for a frame, skipped\n"
                      "Error: Line 3 is too short for a frame, skipped\n");
    EXPECT_EQ(wire.controller.finish(), "");
    EXPECT_EQ(wire.sent(), frame1 + frame2);
}

// The same protocol against the real simulator, end to end.
TEST_F(PlaybackTest, PlaysToTheSimulator) {
    ArmSim sim(fastArm);
    SerialPort port(sim.device());
    ASSERT_TRUE(openPort(port));
    program(" 405 090 005 160\n\n1060 090 045 160\n360 000 000 000");
    const std::vector<std::string> frames{"405090005160", "1060090045160", "360000000000"};
    EXPECT_EQ(play(port), echoed(frames));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(sim.frames(), frames);
}

TEST_F(PlaybackTest, SimulatorHangingUpStopsThePlayback) {
    ArmSim sim({"--speed", "10000", "--hangup-after", "2"});
    SerialPort port(sim.device());
    ASSERT_TRUE(openPort(port));
    program(program2 + "360 000 000 000\n");
    EXPECT_EQ(play(port), played(frame1, frame1) + "lineRead = " + frame2 + "\n\n");
    EXPECT_EQ(errors, std::string(readFailed) + stoppedAt(2, "the serial port cannot be read"));
    EXPECT_EQ(sim.frames(), (std::vector<std::string>{frame1, frame2}));
}

} // namespace
