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

// What the view shows at a moment. The target is the pose the arm is moving
// to, or last moved to: the frame it is answering, after the limits.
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
    // The schedule's motion, as the arm makes it, towards its end as the
    // target; stopped: the joints the limits held back.
    void startMotion(const protocol::Motion& motion, protocol::StoppedJoints stopped);
    // For an arm seen from outside, whose target and way there are learnt
    // apart: the frame it set off for, after the limits, and the joints they
    // held back...
    void aim(const protocol::Joints& target, protocol::StoppedJoints stopped);
    // ...and the stretch of its way the arm is on now.
    void follow(const protocol::Motion& motion);
    ArmSnapshot snapshot(uint32_t now) const;

  private:
    mutable std::mutex lock;
    protocol::Motion motion;
    protocol::Joints target;
    JointFlags stopped{};
    int frames = 0;
    std::string lastFrame;
};
