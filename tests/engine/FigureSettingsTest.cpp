// The settings read back from DrawState in the units of the controls: every start angle and
// revolutions value converts back to exactly what DrawState holds.

#include <gtest/gtest.h>

#include "engine/FigureSettings.h"
#include "engine/Geometry.h"

namespace {

TEST(FigureSettings, EveryStartAngleComesBack)
{
    for (int degrees = -180; degrees <= 180; ++degrees)
        EXPECT_EQ(DegreesOf(DegreesToRadians(degrees)), degrees);
}

TEST(FigureSettings, RevolutionsConvertToTheSameLimitWithTheFewestDigits)
{
    struct Case {
        double typed;
        double expected;  // the value with the shortest text among those that convert alike
    };
    // 0.1 and the double above it give the same limit; 60 and 2.5 are alone.
    const Case cases[] = {
        {0.1, 0.1},   {0.10000000000000002, 0.1}, {60, 60}, {2.5, 2.5}, {-0.25, -0.25},
        {1e-9, 1e-9}, {123456.789, 123456.789},   {0, 0}};
    for (const Case& c : cases) {
        const double revolutions = RevolutionsOf(TurnsToRadians(c.typed));
        EXPECT_EQ(TurnsToRadians(revolutions), TurnsToRadians(c.typed)) << c.typed;
        EXPECT_EQ(revolutions, c.expected) << c.typed;
    }
}

}  // namespace
