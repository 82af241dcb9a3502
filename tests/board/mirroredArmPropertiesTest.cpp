// The safety envelope's properties (armProperties.h) for the firmware built
// for testArm.h, from power-up, with fixed seeds.
#include "testArm.h"

#include "armProperties.h"
#include "configuredArm.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmProperties, AnArmWithAJointMountedBackwards) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        checkArmProperties(configuredArm("testArm.h"), TEST_ARM_HEX, seed);
    }
}

} // namespace
