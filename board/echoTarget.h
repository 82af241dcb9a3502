#pragma once

// What the arm is moving to, read from the firmware's replies: the firmware
// echoes a frame as the arm sets off towards it, so each echo is the
// target, after the joint limits of the firmware's configuration, as the
// firmware itself clamps it. "done" between the echoes carries no digit and
// is passed over.
#include "protocol/jointLimits.h"

#include <string>

class EchoTarget {
  public:
    // True when byte completes an echo; target and stopped are then its
    // pose after the limits and the joints the limits held back.
    bool take(char byte, protocol::Joints& target, protocol::StoppedJoints& stopped);

    // The firmware's limits, from its configuration.
    static protocol::JointLimits limits();

  private:
    std::string digits;
};
