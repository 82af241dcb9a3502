// tallomir-board: the arm's firmware (the very .hex `make flash` writes) on
// an emulated ATmega328P, paced to the wall clock, its serial line on a
// pseudo-terminal. Prints the device path as its first line, then a line
// per motion of the servos (with --pulses: each time a servo's pulse width
// changes). With --view it also shows the arm where the pulses put it, in
// the same 3D view as the simulator's. With --eeprom FILE the chip's EEPROM
// outlives the process, as a real board's does.
#include "boardOptions.h"
#include "echoTarget.h"
#include "eepromFile.h"
#include "emulatedBoard.h"
#include "motionLog.h"
#include "ptyBridge.h"
#include "pulseLog.h"
#include "pulsePose.h"
#include "servoFrame.h"

#include "protocol/frameReader.h"

#ifdef BOARD_VIEW
#include "armState.h"
#include "armView.h"
#include "simClock.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void logLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// What the panel's frames and the pulses mean for the view; nothing without
// one.
class ViewFeed {
  public:
#ifdef BOARD_VIEW
    explicit ViewFeed(ArmState* arm) : arm(arm) {}

    // Where the arm stands at power-up, before any pulse.
    void standAt(const protocol::Joints& pose) {
        if (arm) {
            arm->startMotion({pose, pose, 0, 0}, 0);
            shown = pose;
        }
    }

    void lineBytes(const std::string& bytes) {
        for (char byte : bytes) {
            if (frames.feed(byte, simMillis()) == protocol::FrameReader::Result::frame && arm) {
                arm->frameArrived(std::string(frames.frame(), frames.frameSize()));
            }
        }
    }

    // The firmware's echoes: where the arm is going.
    void replyBytes(const std::string& bytes) {
        protocol::Joints target;
        protocol::StoppedJoints stopped;
        for (char byte : bytes) {
            if (echoes.take(byte, target, stopped) && arm) {
                arm->aim(target, stopped);
            }
        }
    }

    // Each servo frame's pose reached over the frame the servos take to get
    // it.
    void pulse(const BoardPulse& pulse) {
        protocol::Joints pose;
        if (arm && poses.take(pulse, pose)) {
            arm->follow({shown, pose, simMillis(), arm::servoTimer::frameMs});
            shown = pose;
        }
    }

  private:
    ArmState* arm;
    protocol::FrameReader frames;
    EchoTarget echoes;
    PulsePose poses;
    protocol::Joints shown = protocol::restPose;
#else
    explicit ViewFeed(std::nullptr_t) {}
    void standAt(const protocol::Joints&) {}
    void lineBytes(const std::string&) {}
    void replyBytes(const std::string&) {}
    void pulse(const BoardPulse&) {}
#endif
};

using Clock = std::chrono::steady_clock;

// Runs the board no faster than the wall clock: at each millisecond of
// simulated time it waits for the wall clock to catch up, taking in what the
// panel writes meanwhile. Falling far behind (a stopped process, a busy
// machine) it starts keeping pace afresh instead of racing to catch up.
class Pacer {
  public:
    Pacer(EmulatedBoard& board, PtyBridge& line, ViewFeed& view)
        : board(board), line(line), view(view) {}

    void tick() {
        const auto simulated = std::chrono::microseconds(board.now() / cyclesPerMicro);
        auto behind = Clock::now() - start - simulated;
        if (behind > std::chrono::milliseconds(250)) {
            start += behind;
            behind = {};
        }
        for (;;) {
            const auto ahead = std::chrono::duration_cast<std::chrono::microseconds>(-behind);
            const std::string bytes = line.read(ahead.count() > 0 ? long(ahead.count()) : 0);
            if (!bytes.empty()) {
                board.send(bytes);
                view.lineBytes(bytes);
            }
            behind = Clock::now() - start - simulated;
            if (behind.count() >= 0 || !bytes.empty()) {
                return;
            }
        }
    }

  private:
    EmulatedBoard& board;
    PtyBridge& line;
    ViewFeed& view;
    Clock::time_point start = Clock::now();
};

// The board until a stop is asked for or it fails; the exit status.
int simulate(EmulatedBoard& board, PtyBridge& line, ViewFeed& view, bool eachPulse,
             EepromFile* kept, const protocol::Joints& stood) {
    PulseLog pulses;
    MotionLog motions(stood);
    board.onPulse = [&](const BoardPulse& pulse) {
        const std::string text = eachPulse ? pulses.line(pulse) : motions.line(pulse);
        if (!text.empty()) {
            logLine(text);
        }
        view.pulse(pulse);
    };
    std::string out;
    board.onByte = [&](const BoardByte& sent) { out.push_back(static_cast<char>(sent.byte)); };
    Pacer pacer(board, line, view);
    std::string error;
    board.every(boardHz / 1000, [&] {
        if (!out.empty()) {
            view.replyBytes(out);
            line.write(out);
            out.clear();
        }
        pacer.tick();
        if (kept && !kept->keep(board, error)) {
            std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
            kept = nullptr;
        }
    });
    while (!stopRequested) {
        if (!board.runFor(boardHz / 100)) {
            std::fprintf(stderr, "tallomir-board: the firmware stopped\n");
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    BoardOptions options;
    std::string error;
    if (!parseBoardOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(boardHelp().c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGPIPE, SIG_IGN);

    EmulatedBoard board;
    if (!board.load(options.hex, error)) {
        std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
        return 1;
    }
    EepromFile eeprom(options.eeprom);
    EepromFile* kept = nullptr;
    if (!options.eeprom.empty()) {
        if (!eeprom.load(board, error)) {
            std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
            return 1;
        }
        kept = &eeprom;
    }
    PtyBridge line;
    std::string device;
    if (!line.open(device, error)) {
        std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
        return 1;
    }
    logLine(device);
    // Where the arm stood when the board last stopped, or parked: the first
    // motion sets off from there.
    protocol::Joints stood = MotionLog::parkedPose();
    const bool remembered = eeprom.lastPose(stood);
    if (!options.view) {
        ViewFeed none(nullptr);
        return simulate(board, line, none, options.pulses, kept, stood);
    }
#ifdef BOARD_VIEW
    // The window on this thread, as the toolkit wants, the board on its own;
    // either one ending ends the other.
    ArmState arm;
    ViewFeed feed(&arm);
    if (remembered) {
        feed.standAt(stood);
    }
    std::atomic<bool> finished{false};
    int status = 0;
    std::thread running([&] {
        status = simulate(board, line, feed, options.pulses, kept, stood);
        finished = true;
    });
    ArmView view(ViewSetup{}, arm);
    if (view.open()) {
        view.run(finished);
    } else {
        logLine("view: no display, going on without the window");
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    stopRequested = 1;
    running.join();
    return status;
#else
    (void)remembered;
    logLine("view: not built in, going on without the window");
    ViewFeed none(nullptr);
    return simulate(board, line, none, options.pulses, kept, stood);
#endif
}
