#pragma once

// The facts of the arm whose header the including test file included first.
#include "armFacts.h"

namespace {

// Each test file has its own arm::config, hence its own copy of this.
ArmFacts configuredArm(const char* name) {
    namespace config = arm::config;
    ArmFacts facts{
        name, {}, config::shortestPulseMicros, config::longestPulseMicros, {}, config::speedDegPerS,
        {}};
    for (int j = 0; j < 4; ++j) {
        facts.calibration[j] = config::calibration[j];
        facts.limits[j] = config::limits[j];
        facts.parkedPose[j] = config::parkedPose[j];
    }
    return facts;
}

} // namespace
