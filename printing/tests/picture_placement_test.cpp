// The scaled picture print: a window picture fills the printable area without distortion.
#include "printing/picture_placement.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(PlacePicture, FillsTheLimitingSideAndKeepsTheShape) {
    // Wider than the page's shape: the printable width is filled, the height scaled alike.
    PicturePlacement p = PlacePicture(1000, 500, 15000, 10000);
    EXPECT_FALSE(p.portrait);
    EXPECT_DOUBLE_EQ(p.width, 15000);
    EXPECT_DOUBLE_EQ(p.height, 7500);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 200);
    // Higher than the page's shape: the height limits, and the lower 200 units lie beyond it.
    p = PlacePicture(800, 600, 15000, 10000);
    EXPECT_FALSE(p.portrait);
    EXPECT_DOUBLE_EQ(p.height, 10000);
    EXPECT_NEAR(p.width, 13333.33, 0.01);
    EXPECT_GT(p.y + p.height, 10000);
    // A square picture prints in portrait.
    p = PlacePicture(600, 600, 10000, 15000);
    EXPECT_TRUE(p.portrait);
    EXPECT_DOUBLE_EQ(p.width, 10000);
    EXPECT_DOUBLE_EQ(p.height, 10000);
}
