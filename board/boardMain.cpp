// tallomir-board: the arm's firmware (the very .hex `make flash` writes) on
// an emulated ATmega328P, paced to the wall clock, its serial line on a
// pseudo-terminal. Prints the device path as its first line, then a line
// each time a servo's pulse width changes. With --view it also shows the arm
// where the pulses put it, in the simulator's 3D view. With --eeprom FILE the
// chip's EEPROM outlives the process, as a real board's does.
#include "eepromFile.h"
#include "emulatedBoard.h"
#include "ptyBridge.h"
#include "pulseLog.h"
#include "pulsePose.h"

#include "protocol/frameReader.h"

#ifdef BOARD_VIEW
#include "armState.h"
#include "armView.h"
#include "options.h"
#include "simClock.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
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

    // Each frame's pose reached over the 20 ms the servos take to get it.
    void pulse(const BoardPulse& pulse) {
        protocol::Joints pose;
        if (arm && poses.take(pulse, pose)) {
            arm->startMotion({shown, pose, simMillis(), 20}, 0);
            shown = pose;
        }
    }

  private:
    ArmState* arm;
    protocol::FrameReader frames;
    PulsePose poses;
    protocol::Joints shown = protocol::restPose;
#else
    explicit ViewFeed(std::nullptr_t) {}
    void standAt(const protocol::Joints&) {}
    void lineBytes(const std::string&) {}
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

struct Options {
    std::string hex = FIRMWARE_HEX;
    std::string eeprom;
    bool view = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--view") == 0) {
            options.view = true;
        } else if (std::strcmp(argv[i], "--hex") == 0 && i + 1 < argc) {
            options.hex = argv[++i];
        } else if (std::strcmp(argv[i], "--eeprom") == 0 && i + 1 < argc) {
            options.eeprom = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The board until a stop is asked for or it fails; the exit status.
int simulate(EmulatedBoard& board, PtyBridge& line, ViewFeed& view, EepromFile* kept) {
    PulseLog pulses;
    board.onPulse = [&](const BoardPulse& pulse) {
        const std::string text = pulses.line(pulse);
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
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tallomir-board [--hex FIRMWARE.hex] [--eeprom FILE] [--view]\n");
        return 2;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGPIPE, SIG_IGN);

    EmulatedBoard board;
    std::string error;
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
    if (!options.view) {
        ViewFeed none(nullptr);
        return simulate(board, line, none, kept);
    }
#ifdef BOARD_VIEW
    // The window on this thread, as the toolkit wants, the board on its own;
    // either one ending ends the other.
    ArmState arm;
    ViewFeed feed(&arm);
    protocol::Joints stood;
    if (eeprom.lastPose(stood)) {
        feed.standAt(stood);
    }
    std::atomic<bool> finished{false};
    int status = 0;
    std::thread running([&] {
        status = simulate(board, line, feed, kept);
        finished = true;
    });
    ArmView view(SimOptions{}, arm);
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
    logLine("view: not built in, going on without the window");
    ViewFeed none(nullptr);
    return simulate(board, line, none, kept);
#endif
}
