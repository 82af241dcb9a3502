#pragma once

// The configuration of one arm as values, for checks that take any arm
// (configuredArm.h makes them from an arm's header).
#include "calibration.h"
#include "configTypes.h"

#include <cstdint>

struct ArmFacts {
    const char* name;
    arm::Calibration calibration[4];
    uint16_t shortestPulseMicros;
    uint16_t longestPulseMicros;
    arm::Range limits[4];
    uint16_t speedDegPerS;
    int16_t parkedPose[4];

    // The width the firmware sends for a value in thousandths of a degree.
    double micros(int joint, int32_t milliDegrees) const {
        return arm::pulseTicks(calibration[joint], milliDegrees, shortestPulseMicros,
                               longestPulseMicros) /
               double(arm::ticksPerMicro);
    }
};
