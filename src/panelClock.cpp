/*
 * The real steady clock and sleep, plus the swappable pointers the panel calls, which start out
 * pointing at them.
 */
#include "panelClock.h"

#include <thread>

namespace panelClock {

TimePoint steadyNow() {
    return std::chrono::steady_clock::now();
}

void sleep(std::chrono::milliseconds length) {
    std::this_thread::sleep_for(length);
}

TimePoint (*now)() = steadyNow;
void (*pause)(std::chrono::milliseconds length) = sleep;

} // namespace panelClock
