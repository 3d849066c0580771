/*
 * Checks the engine's arithmetic for positions, step size, automatic limit and colour blending,
 * mostly for exact equality and in places bit by bit. The tests work through the global DrawState:
 * the fixture puts the start-up values in it, a test changes some inputs and calls an engine
 * function, and the results are read back from DrawState or from the return value. UpdatePositions
 * derives gear, pen and colour together from the teeth, the angles and the limit, so these have to
 * be set before it is called. The automatic limit also goes out as text through a hook, which the
 * fixture records.
 */
#include <cmath>

#include "EngineFixture.h"
#include "numbers/NumberRules.h"

namespace {

using Geometry = EngineFixture;

// At angle zero everything lies on the x axis: the gear centre at 181 - 60 = 121 and the pen 50
// further out at 171.
TEST_F(Geometry, StartUpValuesAreExact)
{
    ResetDrawing();
    EXPECT_EQ(BitsOf(DrawState.StepSize), 0x3FA444EB022F578Eu);
    EXPECT_EQ(BitsOf(DrawState.DrawLimit), 0x40778FDB9EFFEA47u);
    EXPECT_EQ(DrawState.GearX, 121.0);
    EXPECT_EQ(DrawState.GearY, 0.0);
    EXPECT_EQ(DrawState.PenX, 171.0);
    EXPECT_EQ(DrawState.PenY, 0.0);
    EXPECT_EQ(DrawState.CenterX, 300);
    EXPECT_EQ(DrawState.CenterY, 300);
    EXPECT_EQ(DrawState.CurrentColor, kBlack);
}

TEST_F(Geometry, DegreesAndTurns)
{
    EXPECT_EQ(DegreesToRadians(180), M_PI);
    EXPECT_EQ(DegreesToRadians(90), M_PI / 2);
    EXPECT_EQ(DegreesToRadians(0), 0.0);
    EXPECT_EQ(DegreesToRadians(-180), -M_PI);
    EXPECT_EQ(BitsOf(TurnsToRadians(60)), 0x40778FDB9EFFEA47u);
    // Plain double arithmetic lands one unit lower: the extended product matters.
    EXPECT_NE(TurnsToRadians(60), 60 * 2 * M_PI);
}

// Expected bits from the position formulas with the C library's extended cosine and sine.
TEST_F(Geometry, PositionsAreExactNearPiAndAtLargeAngles)
{
    // The results are kept as bit patterns so that an error in the last place fails. M_PI is not
    // exactly pi, so even there the sine is not zero and neither is gearY.
    const struct {
        int fixed, moving, pen;
        double gearStart, penStart, turn;
        std::uint64_t gearX, gearY, penX, penY;
    } cases[] = {
        {181, -60, 50, 0, 0, M_PI, 0xC05E400000000000u, 0x3D10AF101C493EFFu, 0xC051C462AF649E1Du,
         0xC004EF33B0FB54F7u},
        {181, -60, 50, 0, 0, 12345.678, 0x40557B2A1079BEB6u, 0xC0554C67DB8AF044u,
         0x4041F664917259D4u, 0xC0555ABD9D656623u},
        {97, -41, 130, 0.3, -1.2, M_PI, 0xC04ABFDA19A92884u, 0xC0308C93E30362E9u,
         0x4042E5C07915E0CFu, 0x40530009355E8F57u},
        {97, -41, 130, 0.3, -1.2, 12345.678, 0x4048D23D6566D77Eu, 0xC039EA69D2D3C1A1u,
         0x40649EA61DB19383u, 0x40410D569FB01F17u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixed << "/" << c.moving << " at " << c.turn);
        DrawState.FixedTeeth = c.fixed;
        DrawState.MovingTeeth = c.moving;
        DrawState.PenDistance = c.pen;
        DrawState.GearStartAngle = c.gearStart;
        DrawState.PenStartAngle = c.penStart;
        DrawState.TurnAngle = c.turn;
        UpdatePositions();
        EXPECT_EQ(BitsOf(DrawState.GearX), c.gearX);
        EXPECT_EQ(BitsOf(DrawState.GearY), c.gearY);
        EXPECT_EQ(BitsOf(DrawState.PenX), c.penX);
        EXPECT_EQ(BitsOf(DrawState.PenY), c.penY);
    }
}

TEST_F(Geometry, StepSizeCases)
{
    // The first pair has an orbit radius of 120 - 120 = 0 and must still give a finite step.
    const struct {
        int fixed, moving, pen;
        double step;
    } cases[] = {{120, -120, 50, 0.1}, {2, -1, 1, 0.5}};
    for (const auto& c : cases) {
        DrawState.FixedTeeth = c.fixed;
        DrawState.MovingTeeth = c.moving;
        DrawState.PenDistance = c.pen;
        EXPECT_EQ(ComputeStepSize(), c.step) << c.fixed << "/" << c.moving;
    }
}

TEST_F(Geometry, EqualGearsInsideKeepThePenStill)
{
    DrawState.FixedTeeth = 120;
    DrawState.MovingTeeth = -120;
    DrawState.PenStartAngle = 0.5;
    // With an orbit radius of 0 the gear centre stays at the origin at every turn tried, and the
    // spin stays at the pen's start angle. The comparison accepts -0.0 as 0.0.
    for (double turn : {0.0, 1.0, 10.0}) {
        DrawState.TurnAngle = turn;
        UpdatePositions();
        EXPECT_EQ(DrawState.GearX, 0.0);
        EXPECT_EQ(DrawState.GearY, 0.0);
        EXPECT_EQ(DrawState.SpinAngle, 0.5);
    }
}

TEST_F(Geometry, AutoLimitCases)
{
    // The orbits are the moving teeth, without their sign, divided by the greatest common divisor
    // of both counts: for 100 and -75 that is 75 / 25 = 3, for 181 and -60 it is 60 / 1 = 60.
    const struct {
        int fixed, moving;
        const char* text;
        double orbits;
    } cases[] = {{100, 50, "1", 1}, {100, -75, "3", 3}, {181, -60, "60", 60}, {7, 7, "1", 1}};
    for (const auto& c : cases) {
        DrawState.FixedTeeth = c.fixed;
        DrawState.MovingTeeth = c.moving;
        UpdateAutoLimit();
        EXPECT_EQ(drawRangeText, c.text);
        EXPECT_EQ(DrawState.DrawLimit, TurnsToRadians(c.orbits));
    }
    EXPECT_EQ(Gcd(100, 75), 25);
    EXPECT_EQ(Gcd(181, 60), 1);
}

TEST_F(Geometry, AutoLimitSetsTheLimitAfterTheBoxHasSetIt)
{
    // The box's change handler sets DrawLimit from its text first; the computed value stays.
    hooks::SetDrawRangeText = [](const std::string&) { DrawState.DrawLimit = -1.0; };
    DrawState.FixedTeeth = 100;
    DrawState.MovingTeeth = -75;
    UpdateAutoLimit();
    EXPECT_EQ(DrawState.DrawLimit, TurnsToRadians(3));
}

TEST_F(Geometry, AutoLimitOffChangesNothing)
{
    autoLimit = false;
    DrawState.DrawLimit = 5.0;
    UpdateAutoLimit();
    EXPECT_EQ(DrawState.DrawLimit, 5.0);
    // SetUp cleared this text, so it is still empty only if no text was sent to the box.
    EXPECT_TRUE(drawRangeText.empty());
}

TEST_F(Geometry, BlendColorCases)
{
    // Halves round to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 127.5 gives 128 (0x80). In
    // the last case the upper two bytes run from 0 to 0x0100 as one number, and half of that is
    // 0x0080.
    const struct {
        Color c1, c2;
        double t;
        Color out;
    } cases[] = {
        {0x000000, 0x00FF00, 0.5, 0x008000},
        {0x000000, 0x000001, 0.5, 0x000000},
        {0x000001, 0x000002, 0.5, 0x000002},
        {0x123456, 0xABCDEF, 0.0, 0x123456},
        {0x123456, 0xABCDEF, 1.0, 0xABCDEF},
        {0xFF0000, 0x0000FF, 0.5, 0x800080},
        // Equal top bytes are kept; different ones blend with the blue byte as one number.
        {0x7F000000, 0x7FFF0000, 0.5, 0x7F800000},
        {0x00000000, 0x01000000, 0.5, 0x00800000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendColor(c.c1, c.c2, c.t), c.out) << std::hex << c.c1 << " " << c.c2;
}

TEST_F(Geometry, Gradations)
{
    DrawState.PenColor1 = 0x000000;
    DrawState.PenColor2 = 0x0000FF;
    DrawState.DrawLimit = 8.0;
    // With a limit of 8, mode 1 blends by turn / limit, so turn 4 is halfway, and mode 7 gives the
    // same there. Mode 2 reaches the second colour at half the limit and returns to the first at
    // the end, so turns 2 and 6 match.
    const struct {
        int mode;
        double turn;
        Color out;
    } cases[] = {
        {1, 0.0, 0x000000}, {1, 4.0, 0x000080}, {1, 8.0, 0x0000FF}, {7, 4.0, 0x000080},
        {2, 2.0, 0x000080}, {2, 6.0, 0x000080}, {2, 4.0, 0x0000FF}, {2, 8.0, 0x000000},
    };
    for (const auto& c : cases) {
        DrawState.GradMode = c.mode;
        DrawState.TurnAngle = c.turn;
        UpdatePositions();
        EXPECT_EQ(DrawState.CurrentColor, c.out) << "mode " << c.mode << " at " << c.turn;
    }
}

TEST_F(Geometry, GradationWithoutLimitFailsAfterThePositions)
{
    DrawState.GradMode = 1;
    DrawState.DrawLimit = 0.0;
    DrawState.CurrentColor = 0x123456;
    // The blend divides the turn by the limit: 0 / 0 is an invalid operation, 1 / 0 a division by
    // zero.
    const struct {
        double turn;
        FloatError::Kind kind;
    } cases[] = {{0.0, FloatError::Kind::InvalidOperation},
                 {1.0, FloatError::Kind::DivisionByZero}};
    for (const auto& c : cases) {
        DrawState.TurnAngle = c.turn;
        // A marker that neither turn produces, so a changed value proves the pen was placed before
        // the error was thrown.
        DrawState.PenX = -1.0;
        try {
            UpdatePositions();
            ADD_FAILURE() << "no error at " << c.turn;
        } catch (const FloatError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
        EXPECT_NE(DrawState.PenX, -1.0);
        // The orbit angle equals the turn because the fixture's gear start angle is 0. The colour
        // comes last and keeps its old value.
        EXPECT_EQ(DrawState.OrbitAngle, c.turn);
        EXPECT_EQ(DrawState.CurrentColor, 0x123456u);
    }
}

}  // namespace
