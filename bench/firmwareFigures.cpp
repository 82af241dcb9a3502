// The firmware's figures on the emulated board, in simulated time: each
// printed with the floor it is measured against (a byte's time on the line,
// the timer's tick, the 20 ms servo frame), never asserted.
//   - acknowledgement latency: from the frame's last stop bit to the echo's
//     first start bit;
//   - pulse width error against the calibration line;
//   - jitter of widths and frame starts at rest and while frames arrive;
//   - the refresh period;
//   - "done" against the planned end of the motion;
//   - the worst pulse against its calibrated width with frames streaming
//     back to back (against the tick);
//   - a motion's first step against its steady step;
//   - the pose memory: EEPROM writes per program, the endurance they give
//     (against a single slot's), the worst width error while a record is
//     written, and how far from the remembered pose the first pulse after a
//     power cycle is.
#include "armConfig.h"
#include "firmwareRun.h"
#include "servoFrame.h"

#include "protocol/frame.h"

#include "poseMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double tickMicros = 0.5;
constexpr double frameMsNominal = arm::servoTimer::frameMs;
constexpr double speedDegPerS = arm::config::speedDegPerS;
const std::string done = protocol::doneReply;

struct Spread {
    double low = 1e300;
    double high = -1e300;
    double sum = 0;
    int count = 0;
    void add(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        ++count;
    }
    double mean() const { return count ? sum / count : 0; }
    double range() const { return count ? high - low : 0; }
};

bool fail(const char* what) {
    std::fprintf(stderr, "firmwareFigures: %s\n", what);
    return false;
}

// Frames to poses far apart: latency, done against the plan, width error.
bool motions(Spread& latency, Spread& doneLate, Spread& widthError, double& byteMicros) {
    const int poses[][4] = {{45, 90, 135, 17}, {180, 0, 33, 90},  {0, 180, 1, 179},
                            {90, 45, 180, 0},  {12, 77, 140, 60}, {0, 0, 0, 160}};
    FirmwareRun run;
    if (!run.loaded || !run.runMs(50)) {
        return fail(run.error.c_str());
    }
    int from[4] = {0, 0, 0, 160};
    for (const auto& pose : poses) {
        const std::string frame = frameOf(pose);
        const size_t start = run.sent.size();
        const uint64_t arrived = run.send(frame);
        if (!run.runUntilSent(frame + done, 3000) || !run.runMs(60)) {
            return fail("no answer");
        }
        latency.add(cyclesToMicros(run.sentAt(start) - arrived));
        int largest = 0;
        for (int j = 0; j < 4; ++j) {
            largest = std::max(largest, std::abs(pose[j] - from[j]));
            from[j] = pose[j];
        }
        const double plannedMs = std::max(100.0, largest * 1000.0 / speedDegPerS);
        doneLate.add(cyclesToMicros(run.sentAt(start + frame.size()) - arrived) - plannedMs * 1000);
        const std::vector<double> widths = run.latestMicros();
        for (int j = 0; j < 4; ++j) {
            widthError.add(std::fabs(widths[j] - defaultArmMicros(pose[j])));
        }
    }
    byteMicros = cyclesToMicros(run.board.cyclesPerByte());
    return true;
}

// Every joint at 90, the pose the steadiness figures hold.
const int atNinety[4] = {90, 90, 90, 90};

// The arm moved to frame's pose and at rest there for 100 ms.
bool restAt(FirmwareRun& run, const std::string& frame) {
    if (!run.loaded || !run.runMs(50)) {
        return fail(run.error.c_str());
    }
    run.send(frame);
    if (!run.runUntilSent(frame + done, 3000) || !run.runMs(100)) {
        return fail("no answer");
    }
    return true;
}

struct Steadiness {
    Spread period;        // ms between frame starts (the base's rises)
    Spread widthRange[4]; // µs, per joint, over the run
};

// The arm at rest for seconds, with or without frames arriving that keep it
// where it is.
bool steadiness(bool framesArriving, Steadiness& seen) {
    FirmwareRun run;
    const std::string frame = frameOf(atNinety);
    if (!restAt(run, frame)) {
        return false;
    }
    const uint64_t from = run.board.now();
    for (int i = 0; i < 50; ++i) {
        if (framesArriving) {
            run.send(frame); // no motion: each answered after the shortest motion
        }
        if (!run.runMs(100)) {
            return fail("stopped");
        }
    }
    std::vector<BoardPulse> base = run.pulsesOf(0, from);
    for (size_t i = 1; i < base.size(); ++i) {
        seen.period.add(cyclesToMicros(base[i].rise - base[i - 1].rise) / 1000.0);
    }
    for (int j = 0; j < 4; ++j) {
        for (const BoardPulse& p : run.pulsesOf(j, from)) {
            seen.widthRange[j].add(p.micros());
        }
    }
    return true;
}

double worstRange(const Steadiness& s) {
    double worst = 0;
    for (const Spread& w : s.widthRange) {
        worst = std::max(worst, w.range());
    }
    return worst;
}

// Frames back to back for about 3 s, the echo and "done" going out: each
// pulse against its calibrated width.
bool streamed(Spread& error, int& off) {
    FirmwareRun run;
    const std::string frame = frameOf(atNinety);
    if (!restAt(run, frame)) {
        return false;
    }
    const uint64_t from = run.board.now();
    if (!run.streamBackToBack(frame, 250)) {
        return fail("stopped");
    }
    for (int j = 0; j < 4; ++j) {
        for (const BoardPulse& p : run.pulsesOf(j, from)) {
            const double e = std::fabs(p.micros() - defaultArmMicros(90));
            error.add(e);
            off += e > 0 ? 1 : 0;
        }
    }
    return true;
}

// The shoulder from 45 to 135 (1 s at 90°/s), the frame arriving at each
// millisecond of the servo frame: the first step and the others.
bool steps(Spread& first, Spread& steady) {
    for (int phaseMs = 0; phaseMs < 20; ++phaseMs) {
        FirmwareRun run;
        if (!run.loaded || !run.runMs(50)) {
            return fail(run.error.c_str());
        }
        const int from[4] = {0, 45, 0, 160};
        const int to[4] = {0, 135, 0, 160};
        run.send(frameOf(from));
        if (!run.runUntilSent(done, 3000) || !run.runMs(100 + phaseMs)) {
            return fail("no answer");
        }
        const uint64_t arrived = run.send(frameOf(to));
        if (!run.runMs(1300)) {
            return fail("stopped");
        }
        bool started = false;
        const std::vector<BoardPulse> shoulder = run.pulsesOf(1, arrived);
        for (size_t i = 1; i < shoulder.size(); ++i) {
            const double step = shoulder[i].micros() - shoulder[i - 1].micros();
            if (step == 0) {
                continue;
            }
            (started ? steady : first).add(step);
            started = true;
        }
    }
    return true;
}

struct MemoryFigures {
    int records = 0;      // slots written by one program and its rest
    int bytesWritten = 0; // EEPROM bytes that changed
    int changesBetweenWaypoints = 0;
    double worstWidthError = 0;  // µs, while the record was written
    double firstPulseFromIt = 0; // µs, after a power cycle, the largest of the joints
};

int bytesChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        changed += a[i] != b[i] ? 1 : 0;
    }
    return changed;
}

// A program of 20 waypoints played as the panel plays it (each sent as the
// one before is done), then the arm at rest for 5 s; the EEPROM looked at
// every servo frame. Then a power cycle with that EEPROM and a first frame.
bool poseMemory(MemoryFigures& seen) {
    FirmwareRun run;
    if (!run.loaded || !run.runMs(50)) {
        return fail(run.error.c_str());
    }
    const std::vector<uint8_t> blank = run.board.eeprom();
    std::vector<uint8_t> last = blank;
    std::string answered;
    int pose[4] = {};
    for (int i = 0; i < 20; ++i) {
        const int next[4] = {30 + 5 * i, 90 - 3 * i, 40 + (i % 3) * 10, 100};
        std::copy(std::begin(next), std::end(next), std::begin(pose));
        answered += frameOf(pose) + done;
        run.send(frameOf(pose));
        for (int frames = 0; run.text() != answered; ++frames) {
            if (frames > 200 || !run.runMs(frameMsNominal)) {
                return fail("no answer");
            }
            const std::vector<uint8_t> now = run.board.eeprom();
            seen.changesBetweenWaypoints += bytesChanged(last, now);
            last = now;
        }
    }
    const uint64_t rested = run.board.now();
    for (int frames = 0; frames < 250; ++frames) {
        if (!run.runMs(frameMsNominal)) {
            return fail("stopped");
        }
        const std::vector<uint8_t> now = run.board.eeprom();
        seen.bytesWritten += bytesChanged(last, now);
        last = now;
    }
    for (size_t slot = 0; slot < arm::poseMemory::slotCount; ++slot) {
        const size_t at = slot * arm::poseMemory::recordSize;
        seen.records += std::equal(blank.begin() + long(at),
                                   blank.begin() + long(at + arm::poseMemory::recordSize),
                                   last.begin() + long(at))
                            ? 0
                            : 1;
    }
    for (int j = 0; j < 4; ++j) {
        for (const BoardPulse& p : run.pulsesOf(j, rested)) {
            seen.worstWidthError =
                std::max(seen.worstWidthError, std::fabs(p.micros() - defaultArmMicros(pose[j])));
        }
    }

    FirmwareRun after(FIRMWARE_HEX, last);
    if (!after.loaded || !after.runMs(50)) {
        return fail(after.error.c_str());
    }
    after.send(frameOf(atNinety));
    if (!after.runUntilSent(frameOf(atNinety) + done, 3000)) {
        return fail("no answer after the power cycle");
    }
    for (int j = 0; j < 4; ++j) {
        const std::vector<BoardPulse> pulses = after.pulsesOf(j);
        if (pulses.empty()) {
            return fail("no pulse after the power cycle");
        }
        seen.firstPulseFromIt = std::max(
            seen.firstPulseFromIt, std::fabs(pulses.front().micros() - defaultArmMicros(pose[j])));
    }
    return true;
}

} // namespace

int main() {
    Spread latency, doneLate, widthError;
    double byteMicros = 0;
    Steadiness rest, busy;
    Spread streamError, firstStep, steadyStep;
    int streamOff = 0;
    MemoryFigures memory;
    if (!motions(latency, doneLate, widthError, byteMicros) || !steadiness(false, rest) ||
        !steadiness(true, busy) || !streamed(streamError, streamOff) ||
        !steps(firstStep, steadyStep) || !poseMemory(memory)) {
        return 1;
    }
    std::printf("firmware on the emulated board (simulated time, UART at 9600 baud with simavr's "
                "11 bit times: %.0f us a byte)\n",
                byteMicros);
    std::printf("  acknowledgement latency: %.0f us mean, %.0f..%.0f us = %.2f of a byte's time\n",
                latency.mean(), latency.low, latency.high, latency.high / byteMicros);
    std::printf("  pulse width error against the calibration: %.1f us at most = %.1f ticks of "
                "%.1f us\n",
                widthError.high, widthError.high / tickMicros, tickMicros);
    std::printf(
        "  jitter at rest: widths %.1f us peak to peak (%.1f ticks), frame starts %.4f ms\n",
        worstRange(rest), worstRange(rest) / tickMicros, rest.period.range());
    std::printf("  jitter while frames arrive: widths %.1f us peak to peak (%.1f ticks), "
                "frame starts %.4f ms\n",
                worstRange(busy), worstRange(busy) / tickMicros, busy.period.range());
    std::printf("  refresh period: %.4f ms mean (%.4f..%.4f) = %.5f of the nominal %.0f ms\n",
                rest.period.mean(), rest.period.low, rest.period.high,
                rest.period.mean() / frameMsNominal, frameMsNominal);
    std::printf("  \"done\" after the planned end: %.2f ms mean, %.2f..%.2f ms = %.3f of a servo "
                "frame\n",
                doneLate.mean() / 1000, doneLate.low / 1000, doneLate.high / 1000,
                doneLate.high / 1000 / frameMsNominal);
    std::printf("  frames back to back: worst pulse %.2f us off its calibrated width = %.2f of "
                "the %.1f us tick (%d of %d pulses off at all)\n",
                streamError.high, streamError.high / tickMicros, tickMicros, streamOff,
                streamError.count);
    std::printf("  a motion's first step: %.1f us at most against the steady %.1f..%.1f us "
                "= %.2f of the steady step (frames arriving at each ms of the servo frame)\n",
                firstStep.high, steadyStep.low, steadyStep.high, firstStep.high / steadyStep.high);

    // Every record counted as rewriting all its cells, once per turn of the
    // ring; the floor is the same records kept in a single slot.
    constexpr double cellWrites = 100000;
    constexpr double programsPerDay = 200;
    const double recordsPerDay = programsPerDay * memory.records;
    const double years = cellWrites * arm::poseMemory::slotCount / recordsPerDay / 365.25;
    const double oneSlotYears = cellWrites / recordsPerDay / 365.25;
    std::printf("  pose memory: a program of 20 waypoints writes %d bytes between its "
                "waypoints, then %d record(s) (%d bytes) once at rest\n",
                memory.changesBetweenWaypoints, memory.records, memory.bytesWritten);
    std::printf("  EEPROM endurance at %.0f programs a day: %.0f years over the ring of %d "
                "slots = %.0f times a single slot's %.2f years (100,000 writes a cell)\n",
                programsPerDay, years, arm::poseMemory::slotCount, years / oneSlotYears,
                oneSlotYears);
    std::printf("  pulse width error while a record is written: %.1f us = %.1f ticks of %.1f us\n",
                memory.worstWidthError, memory.worstWidthError / tickMicros, tickMicros);
    std::printf("  first pulse after a power cycle: %.1f us from the remembered pose's width = "
                "%.1f of the speed's step a frame\n",
                memory.firstPulseFromIt,
                memory.firstPulseFromIt /
                    (defaultArmMicros(speedDegPerS * frameMsNominal / 1000) - defaultArmMicros(0)));
    return 0;
}
