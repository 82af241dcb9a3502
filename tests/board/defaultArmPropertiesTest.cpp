// The safety envelope's properties (armProperties.h) for the firmware built
// for armConfig.h, from power-up, with fixed seeds.
#include "armConfig.h"

#include "armProperties.h"
#include "configuredArm.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmProperties, TheDefaultArm) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        checkArmProperties(configuredArm("armConfig.h"), DEFAULT_ARM_HEX, seed);
    }
}

} // namespace
