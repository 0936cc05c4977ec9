/*
 * Checks map::angleDegrees and map::angleRadians against (down, across) offsets covering each
 * axis, each quadrant's diagonal and points just short of a full turn.
 */
#include "map/angles.h"

#include <gtest/gtest.h>

namespace {

struct AngleCase {
    double a; // down
    double b; // across
    int degrees;
    float radians;
};

TEST(Angles, EveryQuarterAndTheAxes)
{
    // (0,0) gives 270, as straight up does. (-1,1000) is a hair under a full turn, so it gives
    // 6.282 radians but 0 degrees, while (-10,1000) gives 359.
    const AngleCase cases[] = {
        {0, 10, 0, 0.0F},           {10, 10, 45, 0.7853982F},   {10, 0, 90, 1.570796327F},
        {10, -10, 135, 2.356194F},  {0, -10, 180, 3.141592654F}, {-10, -10, 225, 3.926991F},
        {-10, 0, 270, 4.712388981F}, {0, 0, 270, 4.712388981F},  {-10, 10, 315, 5.497787F},
        {-1, 1000, 0, 6.282185F},   {-10, 1000, 359, 6.273186F}};
    for (const AngleCase &c : cases) {
        EXPECT_EQ(map::angleDegrees(c.a, c.b), c.degrees) << c.a << "," << c.b;
        EXPECT_NEAR(map::angleRadians(c.a, c.b), c.radians, 1e-5) << c.a << "," << c.b;
    }
}

} // namespace
