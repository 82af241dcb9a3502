#pragma once

// The verdicts: each rule of the wire as a row with its measured figure,
// judged from the run's record alone.
#include "runRecord.h"

#include "protocol/frameReader.h"

#include <string>
#include <vector>

namespace linkcheck {

// An echo that begins later than this is slow: a controller echoes as the
// frame's last byte arrives (the panel reads its acknowledgement for 1 s).
constexpr double slowEchoMs = 250;
// A pause longer than this inside "done" splits it.
constexpr double splitDoneGapMs = 50;
// A motion of twice the change takes at least this much longer than the
// single one, for the timing to look like a motion.
constexpr double growthAtLeast = 1.4;
// The measured speed may differ this much from --speed.
constexpr double speedTolerance = 0.2;
// Bytes closer than this came back to back, queued together: a few bytes
// time at 9600 baud.
constexpr double backToBackMs = 5;
// A frame split by a pause longer than this is not judged: the controller
// may rightly have dropped it (the resynchronising silence).
constexpr double pauseJudgedBelowMs = protocol::resyncSilenceMs - 2;

enum class Verdict { pass, fail, skipped, notRun };

struct CheckRow {
    std::string check;
    std::string figure;
    Verdict verdict = Verdict::notRun;
    std::string reason; // a fail's few words; why it was skipped or not run
    std::string fix;    // a fail: the first thing to fix, in a sentence
    bool breaksPlayback = false;
};

std::vector<CheckRow> judgeRun(const RunRecord& run);

// The speed the "done"s show, in degrees per second; 0 when they cannot
// tell (exposed for its own tests).
double measuredSpeed(const RunRecord& run);

} // namespace linkcheck
