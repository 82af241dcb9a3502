/*
 * Keeps the latest motion, target, stopped joints and frame count behind one mutex, so the
 * controller thread can write them and the view thread can read a consistent copy. snapshot
 * evaluates the motion at the caller's time, so the drawn pose keeps advancing between writes.
 */
#include "armState.h"

Pose poseAt(const protocol::Motion& motion, uint32_t now) {
    float degrees[protocol::jointCount];
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        // Milli-degrees to degrees: 12345 becomes 12.345.
        degrees[joint] = static_cast<float>(protocol::milliDegreesAt(motion, joint, now)) / 1000.0f;
    }
    return {degrees[protocol::base], degrees[protocol::shoulder], degrees[protocol::elbow],
            degrees[protocol::gripper]};
}

// Starts as a motion from the rest pose to itself, with the rest pose as target, so the view shows
// a still arm until the first frame.
ArmState::ArmState()
    : motion{protocol::restPose, protocol::restPose, 0, 0}, target(protocol::restPose) {}

void ArmState::frameArrived(const std::string& frame) {
    const std::lock_guard<std::mutex> held(lock);
    ++frames;
    lastFrame = frame;
}

void ArmState::startMotion(const protocol::Motion& next, protocol::StoppedJoints stoppedJoints) {
    const std::lock_guard<std::mutex> held(lock);
    motion = next;
    target = next.to;
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        // Every flag is rewritten, so a joint held back by an earlier frame clears once a later
        // one lets it through; aim does the same.
        stopped[joint] = protocol::stopped(stoppedJoints, joint);
    }
}

void ArmState::aim(const protocol::Joints& next, protocol::StoppedJoints stoppedJoints) {
    const std::lock_guard<std::mutex> held(lock);
    target = next;
    for (uint8_t joint = 0; joint < protocol::jointCount; ++joint) {
        stopped[joint] = protocol::stopped(stoppedJoints, joint);
    }
}

void ArmState::follow(const protocol::Motion& next) {
    const std::lock_guard<std::mutex> held(lock);
    motion = next;
}

ArmSnapshot ArmState::snapshot(uint32_t now) const {
    const std::lock_guard<std::mutex> held(lock);
    ArmSnapshot shot;
    shot.current = poseAt(motion, now);
    shot.target = target;
    shot.stopped = stopped;
    shot.moving = protocol::moving(motion, now);
    shot.frames = frames;
    shot.lastFrame = lastFrame;
    return shot;
}
