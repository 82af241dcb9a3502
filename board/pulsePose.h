#pragma once

// Where the servo pulses put the arm: each joint's width turned back into
// degrees through its calibration, the four of a servo frame as one pose.
// What the board's view shows, and the twin of the firmware itself.
#include "emulatedBoard.h"

#include "protocol/joints.h"

class PulsePose {
  public:
    // True when the pulse completes a frame whose pose differs from the last
    // one; pose is then that frame's, in whole degrees as typed.
    bool take(const BoardPulse& pulse, protocol::Joints& pose);

    static double degrees(int joint, double micros);

  private:
    protocol::Joints seen = protocol::restPose;
    protocol::Joints shown = protocol::restPose;
    bool any = false;
};
