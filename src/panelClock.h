#pragma once

// The panel's time: the clock the playback's time limit reads and the pause
// between a posture and its reply. The product runs them on the steady clock
// and a real sleep; a test points them at made-up times, as the serial
// layer's read deadlines already take theirs from the line.
#include <chrono>

namespace panelClock {

using TimePoint = std::chrono::steady_clock::time_point;

TimePoint steadyNow();
void sleep(std::chrono::milliseconds length);

// What the panel calls: steadyNow and sleep unless a test set others.
extern TimePoint (*now)();
extern void (*pause)(std::chrono::milliseconds length);

} // namespace panelClock
