// The simulated controller, driven through the real serial port class.
#include "armSim.h"
#include "captured.h"
#include "elapsed.h"
#include "masterReads.h"
#include "pty.h"
#include "serialPort.h"
#include "waitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// Motions as short as they get (100 ms), so tests do not wait on the arm.
const std::string fast = "--speed";
// Passed together with fast as "--speed 100000", in degrees per second.
const std::string fastValue = "100000";

// Reads until wanted has come or the time is up; every read's bytes in order.
std::vector<std::string> readUntil(SerialPort& port, const std::string& wanted, int waitMs) {
    // The chunks are kept as read so tests can see how a reply was split. Empty reads are not
    // recorded.
    std::vector<std::string> chunks;
    std::string all;
    const auto deadline = Clock::now() + milliseconds(waitMs);
    // The search runs on all the bytes so far, so wanted is found even when it is split across two
    // reads.
    while (all.find(wanted) == std::string::npos && Clock::now() < deadline) {
        const std::string chunk = port.read(128);
        if (!chunk.empty()) {
            chunks.push_back(chunk);
            all += chunk;
        }
    }
    return chunks;
}

std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& chunk : chunks) {
        all += chunk;
    }
    return all;
}

bool waitForLog(const ArmSim& sim, const std::string& text) {
    // waitFor keeps checking the log, which grows while the simulator runs, until the text shows
    // up.
    return waitFor([&] { return sim.log().find(text) != std::string::npos; });
}

} // namespace

TEST(ArmSim, PrintsItsDeviceFirst) {
    ArmSim sim;
    // Without --device the simulator makes its own line, a /dev/pts/ path.
    EXPECT_EQ(sim.device().rfind("/dev/pts/", 0), 0u) << sim.device();
    // Before any frame the log holds the device line and nothing else.
    EXPECT_EQ(sim.log(), sim.device() + "\n");
}

TEST(ArmSim, LogsFramesAndWhatItDropped) {
    ArmSim sim({fast, fastValue});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    // A 12-byte frame with an 'x' in it is dropped, not answered, and the log names it.
    port.write("4050x0005160");
    EXPECT_TRUE(waitForLog(sim, "dropped 4050x0005160\n")) << sim.log();
    // The 13-byte frame is taken: its base field 1359 is logged as base 999.
    port.write("1359000000160");
    EXPECT_TRUE(waitForLog(sim, "frame 1359000000160 base 999 shoulder 0 elbow 0 gripper 160\n"))
        << sim.log();
    // frames() lists only the frames that were taken; the dropped one is not there.
    EXPECT_EQ(sim.frames(), std::vector<std::string>{"1359000000160"});
}

// When each answer is due is the protocol's schedule, tested to the
// millisecond with made-up times (ControllerSchedule); here the simulator's
// clock and line carry it out.
TEST(ArmSim, AcknowledgesThenSaysDoneOnceTheMotionIsOver) {
    ArmSim sim({"--speed", "300"});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    port.write("360150000160"); // shoulder 0 -> 150 at 300 deg/s: 500 ms
    const auto start = Clock::now();
    // The acknowledgement echoes the frame's own bytes within 100 ms.
    EXPECT_EQ(port.read(12), "360150000160");
    const long ackMs = msSince(start);
    EXPECT_LE(ackMs, 100);
    const std::vector<std::string> rest = readUntil(port, "done", 3000);
    EXPECT_EQ(joined(rest), "done");
    // The bounds of 400 to 1500 ms around the 500 ms motion leave room for the line and the
    // scheduler.
    EXPECT_GE(msSince(start), 400);
    EXPECT_LE(msSince(start), 1500);

    port.write("360150000160"); // no change: the shortest motion, 100 ms
    const auto again = Clock::now();
    // The acknowledgement and the done can come in one read or in several, so they are joined.
    EXPECT_EQ(joined(readUntil(port, "done", 3000)), "360150000160done");
    EXPECT_GE(msSince(again), 80);
    EXPECT_LE(msSince(again), 700);
    // For each frame the log keeps the order frame, ack, done.
    EXPECT_TRUE(waitForLog(sim, "frame 360150000160 base 0 shoulder 150 elbow 0 gripper 160\n"
                                "ack 360150000160\ndone\n"))
        << sim.log();
}

TEST(ArmSim, FramesArrivingDuringAMotionAreAnsweredInOrder) {
    ArmSim sim({fast, fastValue});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    port.write("360097090160");
    // The first frame acknowledged: its motion runs while the others come.
    std::string all = joined(readUntil(port, "360097090160", 3000));
    port.write("360000000160");
    port.write("405090005160");
    // Each frame's done comes before the next frame's acknowledgement, even for frames sent
    // mid-motion.
    all += joined(readUntil(port, "405090005160done", 3000));
    EXPECT_EQ(all, "360097090160done360000000160done405090005160done");
}

TEST(ArmSim, FaultModesChangeTheAnswer) {
    struct Case {
        std::vector<std::string> options;
        std::string reply; // all that comes back within the wait
    } cases[] = {
        {{}, "360097090160done"},
        {{"--silent"}, ""},
        {{"--no-done"}, "360097090160"},
        {{"--extra", "XY"}, "XY360097090160done"},
        {{"--split-done"}, "360097090160done"},
    };
    for (Case& c : cases) {
        // fast is appended after each case's own options, so c.options[0] still names the case.
        c.options.insert(c.options.end(), {fast, fastValue});
        ArmSim sim(c.options);
        SerialPort port(sim.device());
        ASSERT_TRUE(port.open());
        port.write("360097090160");
        // For --silent and --no-done no "done" comes, so readUntil runs the full 1200 ms and
        // returns whatever arrived.
        EXPECT_EQ(joined(readUntil(port, "done", 1200)), c.reply) << c.options[0];
        // The frame is recorded even when no answer goes out.
        EXPECT_EQ(sim.frames(), std::vector<std::string>{"360097090160"}) << c.options[0];
    }
}

TEST(ArmSim, SplitDoneComesInTwoPiecesApart) {
    ArmSim sim({"--split-done", fast, fastValue});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    port.write("360097090160");
    const std::vector<std::string> chunks = readUntil(port, "done", 2000);
    // The silence between "do" and "ne" makes them separate reads, so there are at least two
    // chunks.
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks.back(), "ne") << "a 50 ms silence lies between \"do\" and \"ne\"";
    // The chunk before "ne" may also carry the acknowledgement, so only its last two bytes are
    // checked.
    EXPECT_EQ(chunks[chunks.size() - 2].substr(chunks[chunks.size() - 2].size() - 2), "do");
}

TEST(ArmSim, AckDelayHoldsBackTheAcknowledgement) {
    ArmSim sim({"--ack-delay", "300", fast, fastValue});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    port.write("360097090160");
    const auto start = Clock::now();
    EXPECT_EQ(joined(readUntil(port, "360097090160", 2000)), "360097090160");
    // The 250 ms lower bound leaves slack under the 300 ms delay.
    EXPECT_GE(msSince(start), 250);
    EXPECT_LE(msSince(start), 1500) << "held back, not lost";
}

TEST(ArmSim, HangupAfterClosesTheLineAtThatFrame) {
    ArmSim sim({"--hangup-after", "2", fast, fastValue});
    // SerialPort's failures print on std::cerr and are captured here.
    Captured errors(std::cerr);
    SerialPort port(sim.device());
    EXPECT_TRUE(port.open());
    port.write("360097090160");
    const std::string first = joined(readUntil(port, "done", 2000));
    port.write("360000000160");
    // The hangup is logged once the second frame has been taken.
    ASSERT_TRUE(waitForLog(sim, "hangup\n")) << sim.log();
    const std::string afterHangup = port.read(128);
    port.write("405090005160");
    EXPECT_EQ(first, "360097090160done");
    EXPECT_EQ(afterHangup, "");
    // After the hangup the read fails and then the write fails, and each prints its own line.
    EXPECT_EQ(errors.str(), "Error: Failed to read from serial port\n"
                            "Error: Failed to write to serial port\n");
    // The second frame still counts although the line closed on it; the third is never taken.
    EXPECT_EQ(sim.frames(), (std::vector<std::string>{"360097090160", "360000000160"}));
}

// The simulator's standard output (with its standard error when asked) and
// its exit status, for a command line that ends it before it opens a line.
std::string runArmSim(const std::string& options, int& exitStatus) {
    // The command goes through the shell, so the options can carry a redirection such as 2>&1.
    const std::string command = std::string(ARMSIM_PATH) + " " + options;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        exitStatus = -1;
        return "";
    }
    std::string text;
    char chunk[256];
    // fgets reads line by line, and every line is collected until the end of the output.
    while (std::fgets(chunk, sizeof chunk, output) != nullptr) {
        text += chunk;
    }
    const int status = pclose(output);
    // The exit code is returned when the program exited normally; -1 is returned when it ended
    // otherwise or popen failed.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
}

TEST(ArmSim, ABadCommandLineEndsItWithOneLineBeforeItOpensALine) {
    for (const std::string options : {"--limits elbow=170-0", "--camera back", "--view --bogus",
                                      "--speed -5", "--hangup-after 0"}) {
        int status = 0;
        // 2>&1 folds standard error into what popen reads, so the error line is captured.
        const std::string text = runArmSim(options + " 2>&1", status);
        // A bad command line ends the program with status 2.
        EXPECT_EQ(status, 2) << options;
        EXPECT_EQ(text.rfind("tallomir-armsim: ", 0), 0u) << text;
        // The only newline is the last character: one line, and no device path printed before it.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, no device: " << text;
        EXPECT_TRUE(text.find("(expected ") != std::string::npos ||
                    text.find("; usage: ") != std::string::npos)
            << "says what was expected: " << text;
    }
}

// Every option, each on a line of its own, on standard output; no device.
TEST(ArmSim, HelpPrintsTheOptionsTable) {
    int status = 0;
    // --view before --help opens no window; standard error is thrown away so only the table is
    // checked.
    const std::string text = runArmSim("--view --help 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.rfind("usage: tallomir-armsim", 0), 0u) << text;
    for (const char* option :
         {"--speed DEG_PER_S", "--silent", "--no-done", "--split-done", "--ack-delay MS",
          "--extra BYTES", "--hangup-after N", "--device PATH", "--limits JOINT=LOW-HIGH[,...]",
          "--view", "--camera side|top|front", "--help"}) {
        // Each option starts its own line, indented two spaces, and is followed by a space before
        // its description or by a newline.
        const std::string start = std::string("\n  ") + option;
        EXPECT_TRUE(text.find(start + " ") != std::string::npos ||
                    text.find(start + "\n") != std::string::npos)
            << option << " missing from:\n"
            << text;
    }
    EXPECT_EQ(text.find("/dev/"), std::string::npos) << "no line was opened: " << text;
}

// The child takes this process's environment; the displays are put back
// after.
class NoDisplay {
  public:
    // Each variable's value is saved only when it is set, and then both variables are removed.
    NoDisplay() {
        for (Saved& variable : saved) {
            if (const char* value = std::getenv(variable.name)) {
                variable.value = value;
                variable.set = true;
            }
            unsetenv(variable.name);
        }
    }
    // Only variables that were set before are put back; one that was unset stays unset.
    ~NoDisplay() {
        for (const Saved& variable : saved) {
            if (variable.set) {
                setenv(variable.name, variable.value.c_str(), 1);
            }
        }
    }

  private:
    struct Saved {
        const char* name;
        std::string value;
        bool set = false;
    };
    // The names point to string literals, which live as long as the program.
    Saved saved[2]{{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
};

TEST(ArmSim, WithoutADisplayTheViewSaysSoAndTheArmStillAnswers) {
    std::unique_ptr<ArmSim> sim;
    {
        // The simulator starts inside this scope, so its process inherits an environment without
        // displays; the variables come back after, while it keeps running.
        NoDisplay none;
        sim = std::make_unique<ArmSim>(std::vector<std::string>{"--view", fast, fastValue});
    }
    EXPECT_TRUE(
        waitForLog(*sim, sim->device() + "\nview: no display, going on without the window\n"))
        << sim->log();
    SerialPort port(sim->device());
    ASSERT_TRUE(port.open());
    port.write("360097090160");
    EXPECT_EQ(joined(readUntil(port, "done", 3000)), "360097090160done");
}

TEST(ArmSim, AJointOutsideItsLimitIsStillAnsweredAndSaysWhereItStopped) {
    ArmSim sim({"--limits", "shoulder=0-120,gripper=90-180", fast, fastValue});
    SerialPort port(sim.device());
    ASSERT_TRUE(port.open());
    // Shoulder 150 is beyond 0-120 and gripper 50 is below 90-180.
    port.write("360150090050");
    // The acknowledgement echoes the frame as sent, not the clamped pose.
    EXPECT_EQ(joined(readUntil(port, "done", 3000)), "360150090050done");
    // The limit lines sit between the frame and its ack, in joint order.
    EXPECT_TRUE(waitForLog(sim, "frame 360150090050 base 0 shoulder 150 elbow 90 gripper 50\n"
                                "limit shoulder 150 outside 0-120, stopped at 120\n"
                                "limit gripper 50 outside 90-180, stopped at 90\n"
                                "ack 360150090050\ndone\n"))
        << sim.log();
}

TEST(ArmSim, DeviceOptionUsesTheGivenLine) {
    Pty line;
    line.makeRaw();
    // Given --device, the simulator uses that line instead of making its own, and device() reports
    // it.
    ArmSim sim({"--device", line.path(), fast, fastValue});
    EXPECT_EQ(sim.device(), line.path());
    const std::string frame = "405090005160";
    // The frame is written on the master side, and the reply is read back there.
    ASSERT_EQ(::write(line.master(), frame.data(), frame.size()), ssize_t(frame.size()));
    std::string reply;
    EXPECT_TRUE(readMasterUntil(line.master(), "done", reply)) << reply;
    EXPECT_EQ(reply, frame + "done");
}
