// The safety envelope's properties (armProperties.h) for the firmware built
// for narrowArm.h, from power-up, with fixed seeds.
#include "narrowArm.h"

#include "armProperties.h"
#include "configuredArm.h"

#include <gtest/gtest.h>

namespace {

TEST(ArmProperties, ANarrowArm) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        checkArmProperties(configuredArm("narrowArm.h"), NARROW_ARM_HEX, seed);
    }
}

} // namespace
