#pragma once

// The board's log of the arm's motions, what `make run-board` shows: one
// line when the servos come to rest after moving, "motion FROM -> TO in
// SECONDS s (widths W W W W us)", the poses in degrees as typed (through the
// default calibration, as the view shows them), the widths to the timer's
// 0.5 µs. A motion is a run of servo frames (20 ms apart) whose widths change;
// the first frame that repeats the one before ends it, and a run that ends
// within a tick of where it set off was jitter, not a motion. The first
// motion after power-up sets off from where the arm stood: the parked pose,
// or the one the EEPROM remembers.
#include "emulatedBoard.h"
#include "servoFrame.h"

#include "protocol/joints.h"

#include <string>

class MotionLog {
  public:
    explicit MotionLog(const protocol::Joints& start = parkedPose());

    // The configuration's parked pose.
    static protocol::Joints parkedPose();

    // The line of the motion this pulse shows to be over, or "".
    std::string line(const BoardPulse& pulse);

    static constexpr uint64_t frameCycles = boardHz / 1000 * arm::servoTimer::frameMs;

  private:
    bool jitter() const;

    uint32_t frame[protocol::jointCount] = {}; // ticks of the frame being received
    uint32_t last[protocol::jointCount] = {};  // of the last complete frame
    uint32_t from[protocol::jointCount] = {};  // where the motion under way set off
    uint64_t frameRise = 0;                    // of the frame being received
    uint64_t firstChange = 0;
    uint64_t lastChange = 0;
    bool moving = false;
};
