/*
 * Turns the board's servo pulses into one log line per finished motion. line() gathers each
 * joint's width into frame until the last joint's pulse closes the frame, then compares the frame
 * with last. The first unchanged frame after a run of changed ones ends the run, and the run is
 * reported as from -> last with its duration, unless jitter() finds it ended within a tick of
 * where it set off. The constructor seeds last and from with a starting pose, so the first motion
 * sets off there.
 */
#include "motionLog.h"

#include "armConfig.h"
#include "calibration.h"
#include "pulsePose.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int joints = protocol::jointCount;

std::string pose(const uint32_t ticks[joints]) {
    std::string text;
    for (int joint = 0; joint < joints; ++joint) {
        // Ticks are 0.5 µs, so 4400 ticks is 2200 µs, which the default calibration {0, 600, 180,
        // 2400} turns back into 160 degrees.
        const double micros = ticks[joint] / double(arm::ticksPerMicro);
        text += (joint ? " " : "") + std::to_string(std::lround(PulsePose::degrees(joint, micros)));
    }
    return text;
}

} // namespace

MotionLog::MotionLog(const protocol::Joints& start) {
    for (int joint = 0; joint < joints; ++joint) {
        // Degrees times 1000 give thousandths, clamped to the configured widths, so last holds the
        // ticks the firmware sends for this pose: 160 degrees gives 1200 + 3600 * 16000 / 18000 =
        // 4400 ticks.
        last[joint] =
            arm::pulseTicks(arm::config::calibration[joint], int32_t(start.value[joint]) * 1000,
                            arm::config::shortestPulseMicros, arm::config::longestPulseMicros);
        from[joint] = last[joint];
    }
}

protocol::Joints MotionLog::parkedPose() {
    protocol::Joints parked{};
    for (int joint = 0; joint < joints; ++joint) {
        parked.value[joint] = arm::config::parkedPose[joint];
    }
    return parked;
}

// An edge's interrupt held up by another one (the UART's) makes one pulse a
// tick longer and the next a tick shorter for a frame: the servos see no
// motion in that, and the log shows none.
bool MotionLog::jitter() const {
    for (int joint = 0; joint < joints; ++joint) {
        const uint32_t a = from[joint], b = last[joint];
        // Takes the difference the larger minus the smaller, so the unsigned subtraction cannot
        // wrap.
        if ((a > b ? a - b : b - a) > 1) {
            return false;
        }
    }
    return true;
}

std::string MotionLog::line(const BoardPulse& pulse) {
    if (pulse.joint < 0 || pulse.joint >= joints) {
        return "";
    }
    // Joint 0's rise stamps the whole frame; the motion's duration is measured between these
    // stamps.
    if (pulse.joint == 0) {
        frameRise = pulse.rise;
    }
    frame[pulse.joint] = pulse.ticks();
    // The last servo's pulse ends the frame's train.
    if (pulse.joint != joints - 1) {
        return "";
    }
    bool changed = false;
    for (int joint = 0; joint < joints; ++joint) {
        changed = changed || frame[joint] != last[joint];
    }
    std::string text;
    if (changed) {
        if (!moving) {
            moving = true;
            firstChange = frameRise;
            for (int joint = 0; joint < joints; ++joint) {
                from[joint] = last[joint];
            }
        }
        lastChange = frameRise;
    } else if (moving) {
        moving = false;
        // Even when the run is dropped as jitter, last still takes this frame, so the next
        // comparison starts from it.
        if (jitter()) {
            for (int joint = 0; joint < joints; ++joint) {
                last[joint] = frame[joint];
            }
            return "";
        }
        // Each changed frame is one 20 ms step of the motion.
        const double seconds = EmulatedBoard::seconds(lastChange - firstChange + frameCycles);
        char widths[80];
        std::snprintf(widths, sizeof widths, "%.1f %.1f %.1f %.1f",
                      last[0] / double(arm::ticksPerMicro), last[1] / double(arm::ticksPerMicro),
                      last[2] / double(arm::ticksPerMicro), last[3] / double(arm::ticksPerMicro));
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.2f", seconds);
        text = "motion " + pose(from) + " -> " + pose(last) + " in " + timing + " s (widths " +
               widths + " us)";
    }
    for (int joint = 0; joint < joints; ++joint) {
        last[joint] = frame[joint];
    }
    return text;
}
