// The board's view: pulse widths turned back into the pose they put the arm
// in, through the default calibration (600 µs at 0°, 2400 µs at 180°).
#include "pulsePose.h"

#include <gtest/gtest.h>

namespace {

BoardPulse pulse(int joint, double micros) {
    return {joint, 0, static_cast<uint32_t>(micros * cyclesPerMicro)};
}

TEST(PulsePose, WidthsTurnBackIntoDegrees) {
    const struct {
        double micros;
        double degrees;
    } cases[] = {{600, 0}, {1500, 90}, {2400, 180}, {1505, 90.5}, {500, -10}, {1050.5, 45.05}};
    for (const auto& c : cases) {
        for (int joint = 0; joint < 4; ++joint) {
            EXPECT_DOUBLE_EQ(PulsePose::degrees(joint, c.micros), c.degrees) << c.micros;
        }
    }
}

TEST(PulsePose, AFramesPoseComesWithItsLastPulseAndOnlyWhenItChanged) {
    PulsePose poses;
    protocol::Joints pose{};
    EXPECT_FALSE(poses.take(pulse(0, 1050), pose));
    EXPECT_FALSE(poses.take(pulse(1, 1500), pose));
    EXPECT_FALSE(poses.take(pulse(2, 1955), pose)); // 135.5: rounds away from zero
    ASSERT_TRUE(poses.take(pulse(3, 2200), pose));
    EXPECT_EQ(pose.value[0], 45);
    EXPECT_EQ(pose.value[1], 90);
    EXPECT_EQ(pose.value[2], 136);
    EXPECT_EQ(pose.value[3], 160);
    // The same frame again: nothing new for the view.
    for (int joint = 0; joint < 3; ++joint) {
        poses.take(pulse(joint, joint == 0 ? 1050 : joint == 1 ? 1500 : 1955), pose);
    }
    EXPECT_FALSE(poses.take(pulse(3, 2200), pose));
    poses.take(pulse(1, 1518), pose);
    ASSERT_TRUE(poses.take(pulse(3, 2200), pose));
    EXPECT_EQ(pose.value[1], 92);
}

} // namespace
