#pragma once

#include "armGeometry.h"
#include "protocol/jointLimits.h"
#include "protocol/motion.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

using JointFlags = std::array<bool, protocol::jointCount>;

// Where the arm is at a moment along a motion of the protocol, in degrees.
Pose poseAt(const protocol::Motion& motion, uint32_t now);

// What the view shows at a moment.
struct ArmSnapshot {
    Pose current;
    protocol::Joints target;
    JointFlags stopped{};
    bool moving = false;
    int frames = 0;
    std::string lastFrame;
};

// The controller's news for the view, which runs on another thread: the
// controller writes, the view reads a copy once a frame. Both hold the lock
// only to copy a few numbers, so drawing never holds up a reply.
class ArmState {
  public:
    ArmState();
    void frameArrived(const std::string& frame);
    // The schedule's motion, as the arm makes it; stopped: the joints the
    // limits held back.
    void startMotion(const protocol::Motion& motion, protocol::StoppedJoints stopped);
    ArmSnapshot snapshot(uint32_t now) const;

  private:
    mutable std::mutex lock;
    protocol::Motion motion;
    JointFlags stopped{};
    int frames = 0;
    std::string lastFrame;
};
