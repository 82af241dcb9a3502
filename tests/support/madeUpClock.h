#pragma once

// The panel's clock (src/panelClock.h) on made-up times for as long as one
// of these lives: each look at the clock finds the next of the times given,
// and after the last one a second more each time, about what a read of a
// silent line takes, so that a wait that never ends in real time still ends
// here. A pause sleeps not at all but is recorded, and runs whatever the test
// hung on it, e.g. a reply that must come only after the pause.

#include "panelClock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class MadeUpClock {
  public:
    explicit MadeUpClock(std::vector<std::chrono::milliseconds> looks = {}) {
        lookTimes(std::move(looks));
        current = this;
        panelClock::now = &madeUpNow;
        panelClock::pause = &madeUpPause;
    }
    MadeUpClock(const MadeUpClock&) = delete;
    MadeUpClock& operator=(const MadeUpClock&) = delete;
    ~MadeUpClock() {
        panelClock::now = &panelClock::steadyNow;
        panelClock::pause = &panelClock::sleep;
        current = nullptr;
    }

    // The times the next looks find, counted afresh from 0.
    void lookTimes(std::vector<std::chrono::milliseconds> looks) {
        times = std::move(looks);
        this->looks = 0;
    }

    // Called inside each pause, with its length.
    std::function<void(std::chrono::milliseconds)> onPause;

    // How often the panel read the clock.
    int looked() const { return looks; }
    std::vector<std::chrono::milliseconds> pauses() const {
        std::lock_guard<std::mutex> held(lock);
        return paused;
    }

  private:
    static panelClock::TimePoint madeUpNow() {
        MadeUpClock& clock = *current;
        const std::size_t look = std::size_t(clock.looks++);
        using std::chrono::milliseconds;
        using std::chrono::seconds;
        milliseconds at;
        if (look < clock.times.size()) {
            at = clock.times[look];
        } else {
            const milliseconds last = clock.times.empty() ? seconds(-1) : clock.times.back();
            at = last + seconds(look + 1 - clock.times.size());
        }
        return panelClock::TimePoint{} + at;
    }

    static void madeUpPause(std::chrono::milliseconds length) {
        MadeUpClock& clock = *current;
        {
            std::lock_guard<std::mutex> held(clock.lock);
            clock.paused.push_back(length);
        }
        if (clock.onPause) {
            clock.onPause(length);
        }
    }

    static inline MadeUpClock* current = nullptr;
    std::vector<std::chrono::milliseconds> times;
    std::atomic<int> looks{0};
    mutable std::mutex lock;
    std::vector<std::chrono::milliseconds> paused;
};
