#pragma once

// The whole run as the line saw it, step by step, in the order the steps
// are taken.
#include "plan.h"
#include "record.h"

#include <vector>

namespace linkcheck {

struct RunRecord {
    Plan plan;
    // The frame of --around; a second attempt when the first went
    // unanswered (a board that resets when the port opens).
    std::vector<StepRecord> startup;
    // One step per frame of plan.singles, each sent after the last "done".
    std::vector<StepRecord> singles;
    // plan.queued: the first, then the others while it moves.
    StepRecord queued;
    // garbage, the silence, then plan.plus.
    StepRecord garbage;
    // plan.around in two writes with a pause between; a second attempt when
    // the machine stretched the pause.
    std::vector<StepRecord> pause;
    // Nothing sent.
    StepRecord quiet;
    // plan.beyond, then plan.around.
    StepRecord beyond;
};

} // namespace linkcheck
