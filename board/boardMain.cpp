// tallomir-board: the arm's firmware (the very .hex `make flash` writes) on
// an emulated ATmega328P, paced to the wall clock, its serial line on a
// pseudo-terminal. Prints the device path as its first line, then a line
// each time a servo's pulse width changes.
#include "emulatedBoard.h"
#include "ptyBridge.h"
#include "pulseLog.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <time.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void logLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

using Clock = std::chrono::steady_clock;

// Runs the board no faster than the wall clock: at each millisecond of
// simulated time it waits for the wall clock to catch up, taking in what the
// panel writes meanwhile. Falling far behind (a stopped process, a busy
// machine) it starts keeping pace afresh instead of racing to catch up.
class Pacer {
  public:
    Pacer(EmulatedBoard& board, PtyBridge& line) : board(board), line(line) {}

    void tick() {
        const auto simulated = std::chrono::microseconds(board.now() / cyclesPerMicro);
        auto behind = Clock::now() - start - simulated;
        if (behind > std::chrono::milliseconds(250)) {
            start += behind;
            behind = {};
        }
        for (;;) {
            const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(-behind);
            const std::string bytes = line.read(ahead.count() > 0 ? int(ahead.count()) : 0);
            if (!bytes.empty()) {
                board.send(bytes);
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
    Clock::time_point start = Clock::now();
};

struct Options {
    std::string hex = FIRMWARE_HEX;
    bool view = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--view") == 0) {
            options.view = true;
        } else if (std::strcmp(argv[i], "--hex") == 0 && i + 1 < argc) {
            options.hex = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: tallomir-board [--hex FIRMWARE.hex] [--view]\n");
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
    PtyBridge line;
    std::string device;
    if (!line.open(device, error)) {
        std::fprintf(stderr, "tallomir-board: %s\n", error.c_str());
        return 1;
    }
    logLine(device);

    PulseLog pulses;
    board.onPulse = [&](const BoardPulse& pulse) {
        const std::string text = pulses.line(pulse);
        if (!text.empty()) {
            logLine(text);
        }
    };
    std::string out;
    board.onByte = [&](const BoardByte& sent) { out.push_back(static_cast<char>(sent.byte)); };
    Pacer pacer(board, line);
    board.every(boardHz / 1000, [&] {
        if (!out.empty()) {
            line.write(out);
            out.clear();
        }
        pacer.tick();
    });
    while (!stopRequested) {
        if (!board.runFor(boardHz / 100)) {
            std::fprintf(stderr, "tallomir-board: the firmware stopped\n");
            return 1;
        }
    }
    return 0;
}
