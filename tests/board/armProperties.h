#pragma once

// The firmware's safety envelope as properties, checked on the emulated board
// in simulated time from power-up through a long random mix of what a line
// can bring: 12- and 13-digit frames, values beyond the limits, garbage,
// frames split by a pause, frames back to back past the queue's room, and
// pauses. For the arm the firmware was built for:
//   - every pulse lies within the widths of the arm's limits, from the first;
//   - no step between two servo frames exceeds the speed's step plus a tick,
//     and the first pulse is within a step of the parked pose;
//   - nothing is sent unasked: the output is echoes of frames that were sent,
//     in their order, each answered by one "done";
//   - after each "done" nothing moves until the next frame is echoed, and
//     the widths are the frame's pose within the limits.
#include "armFacts.h"

#include <cstdint>
#include <string>

void checkArmProperties(const ArmFacts& arm, const std::string& hex, uint32_t seed);
