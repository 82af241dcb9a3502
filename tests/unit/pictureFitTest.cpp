#include "screen/pictureFit.h"

#include <gtest/gtest.h>

#include <string>

TEST(PictureFit, ScalesThePictureToFillTheWindowKeepingItsShape) {
    struct Case {
        int windowWidth;
        int windowHeight;
        PictureFit expected;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720, 1}},            // its own size
        {1920, 1080, {0, 0, 1920, 1080, 1.5f}},       // the same shape
        {2560, 1440, {0, 0, 2560, 1440, 2}},          // twice
        {1920, 1200, {0, 60, 1920, 1080, 1.5f}},      // 16:10: bars above and below
        {2560, 1080, {320, 0, 1920, 1080, 1.5f}},     // 21:9: bars left and right
        {1280, 1024, {0, 152, 1280, 720, 1}},         // 5:4: wider by no pixel
        {1366, 768, {0, 0, 1365, 768, 768.0f / 720}}, // an odd column left over
        {1024, 768, {0, 96, 1024, 576, 0.8f}},        // smaller: scaled down
    };
    for (const Case& c : cases) {
        const PictureFit got = fitPicture(1280, 720, c.windowWidth, c.windowHeight);
        const std::string where =
            std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        EXPECT_EQ(got.x, c.expected.x) << where;
        EXPECT_EQ(got.y, c.expected.y) << where;
        EXPECT_EQ(got.width, c.expected.width) << where;
        EXPECT_EQ(got.height, c.expected.height) << where;
        EXPECT_FLOAT_EQ(got.scale, c.expected.scale) << where;
        EXPECT_LE(got.x + got.width, c.windowWidth) << where;
        EXPECT_LE(got.y + got.height, c.windowHeight) << where;
    }
}
