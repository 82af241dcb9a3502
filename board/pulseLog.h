#pragma once

// The board's log of its servo pins, pulse by pulse (tallomir-board
// --pulses): a line each time a joint's pulse width differs from its last
// one, "pulse JOINT MICROS SECONDS", the width to the timer's 0.5 µs and the
// simulated time of the pulse's rise.
#include "emulatedBoard.h"

#include "protocol/joints.h"

#include <string>

class PulseLog {
  public:
    // The line for this pulse, or "" when its width is the joint's last.
    std::string line(const BoardPulse& pulse);

  private:
    uint32_t lastTicks[protocol::jointCount] = {};
};
