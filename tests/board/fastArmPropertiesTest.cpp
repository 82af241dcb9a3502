// The safety envelope's properties (armProperties.h) for the firmware built
// for fastArm.h, from power-up, with fixed seeds.
#include "fastArm.h"

#include "armProperties.h"
#include "configuredArm.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmProperties, TheFastestArm) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        checkArmProperties(configuredArm("fastArm.h"), FAST_ARM_HEX, seed);
    }
}

} // namespace
