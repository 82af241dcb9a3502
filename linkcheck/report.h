#pragma once

// The table a user reads at the end, the one line that says whether the
// panel's playback will work, and the exit status scripts read.
#include "checks.h"

#include <string>
#include <vector>

namespace linkcheck {

std::string table(const std::vector<CheckRow>& rows);

// "The panel's playback will work with this controller." or why not, with
// the first thing to fix: the first failing check that breaks the
// playback, else the first failing check.
std::string conclusion(const std::vector<CheckRow>& rows);

// 0 when no check that ran failed, 1 otherwise.
int exitStatus(const std::vector<CheckRow>& rows);

} // namespace linkcheck
