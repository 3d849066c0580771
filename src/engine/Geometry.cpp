/*
 * Computes the curve of a pen in a gear rolling round another, with its closing range, step size
 * and colour. CurveAt and PenColorAt work on their arguments alone; UpdatePositions feeds them a
 * snapshot of DrawState and publishes the results there. The routines that touch DrawState assert
 * the window thread.
 */
#include "engine/Geometry.h"

#include <cstdio>
#include <cstdlib>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "numbers/NumberRules.h"
#include "platform/threads/WindowThread.h"

double DegreesToRadians(std::int32_t degrees)
{
    return num::Store(static_cast<Real>(degrees) * num::kPi * num::kOneOver180);
}

double TurnsToRadians(double orbits) { return num::Store(static_cast<Real>(orbits) * num::kTwoPi); }

// Euclid's algorithm, for a nonzero b: 60 and 36 leave 24, then 12, then 0, which gives 12.
std::int32_t Gcd(std::int32_t a, std::int32_t b)
{
    std::int32_t r = a % b;
    while (r > 0) {
        a = b;
        b = r;
        r = a % b;
    }
    return b;
}

void UpdateAutoLimit()
{
    platform::AssertWindowThread();
    if (!hooks::AutoLimitChecked()) return;
    const std::int32_t m = std::abs(static_cast<std::int32_t>(DrawState.MovingTeeth));
    // The figure closes once the pen's spin is whole too: 60 and 36 teeth need 36 / 12 = 3 orbits.
    const std::int32_t orbits = m / Gcd(DrawState.FixedTeeth, m);
    char text[16];
    std::snprintf(text, sizeof text, "%d", orbits);
    hooks::SetDrawRangeText(text);
    DrawState.DrawLimit = TurnsToRadians(orbits);
}

namespace {

// FixedTeeth / MovingTeeth + 1, the spin of the pen per radian of orbit.
Real SpinRatio(std::int32_t fixedTeeth, std::int32_t movingTeeth)
{
    // The cast keeps the fraction: 50 and -20 teeth give -1.5, where integer division would give
    // -1.
    return static_cast<Real>(fixedTeeth) / movingTeeth + 1;
}

}  // namespace

double ComputeStepSize()
{
    platform::AssertWindowThread();
    const std::int32_t s = DrawState.FixedTeeth + DrawState.MovingTeeth;
    // Opposite tooth counts make the spin ratio 0 as well, so the divisor below would be 0.
    if (s == 0) return num::kFallbackStep;
    const Real a = num::Sqrt(std::abs(s));
    const Real b = num::Sqrt(DrawState.PenDistance);
    const Real q = std::fabs(SpinRatio(DrawState.FixedTeeth, DrawState.MovingTeeth));
    // Teeth 60 and -20 with pen distance 16 give 1 / (4 * 2 + 6.32), about 0.07.
    return num::Store(num::Divide(1, b * q + a));
}

RunInputs InputsOfDrawState()
{
    platform::AssertWindowThread();
    // Filled by position, so the order must match the fields of RunInputs; swapped integers would
    // still compile.
    return {DrawState.FixedTeeth,     DrawState.MovingTeeth,   DrawState.PenDistance,
            DrawState.GearStartAngle, DrawState.PenStartAngle, DrawState.GradMode,
            DrawState.PenColor1,      DrawState.PenColor2,     DrawState.DrawLimit};
}

CurvePoint CurveAt(const RunInputs& in, double turn)
{
    CurvePoint p;
    p.orbitAngle = num::Store(static_cast<Real>(in.gearStartAngle) + turn);
    p.spinAngle = num::Store(SpinRatio(in.fixedTeeth, in.movingTeeth) * turn + in.penStartAngle);
    // A negative moving count shortens the orbit: 60 and -20 put the gear's centre 40 from the
    // middle.
    const std::int32_t r = in.fixedTeeth + in.movingTeeth;
    const num::Angle o = num::SinCos(p.orbitAngle);
    p.gearX = num::Store(o.cos * r);
    p.gearY = num::Store(o.sin * r);
    const num::Angle s = num::SinCos(p.spinAngle);
    // Builds on the stored gearX, not the unrounded product; merging the two steps could change
    // the last bits.
    p.penX = num::Store(s.cos * in.penDistance + p.gearX);
    p.penY = num::Store(s.sin * in.penDistance + p.gearY);
    return p;
}

Color PenColorAt(const RunInputs& in, double turn)
{
    // Returning before the division lets a plain colour work with a drawLimit of 0.
    if (in.gradMode == 0) return in.penColor1;
    double t = num::Store(num::Divide(turn, in.drawLimit));
    // Mode 2 reaches the second colour halfway and comes back: 0.75 becomes 0.5.
    if (in.gradMode == 2) t = num::Store(t <= 0.5 ? 2.0L * t : 2.0L * (1.0L - t));
    return BlendColor(in.penColor1, in.penColor2, t);
}

void PublishPositions(const CurvePoint& p)
{
    platform::AssertWindowThread();
    DrawState.CenterX = kPictureSize / 2;
    DrawState.CenterY = kPictureSize / 2;
    DrawState.OrbitAngle = p.orbitAngle;
    DrawState.SpinAngle = p.spinAngle;
    DrawState.GearX = p.gearX;
    DrawState.GearY = p.gearY;
    DrawState.PenX = p.penX;
    DrawState.PenY = p.penY;
}

void UpdatePositions()
{
    platform::AssertWindowThread();
    const RunInputs inputs = InputsOfDrawState();
    const double turn = DrawState.TurnAngle;
    PublishPositions(CurveAt(inputs, turn));
    // A failing gradation leaves the positions updated and the colour as it was.
    DrawState.CurrentColor = PenColorAt(inputs, turn);
}

Color BlendColor(Color c1, Color c2, double t)
{
    const auto blend = [t](std::uint32_t k1, std::uint32_t k2) {
        // The unsigned difference wraps and the cast makes it negative, so 200 to 100 at 0.25
        // gives 175.
        const std::int32_t difference = static_cast<std::int32_t>(k2 - k1);
        return static_cast<std::uint32_t>(num::Round(static_cast<Real>(difference) * t + k1));
    };
    const std::uint32_t first = blend(c1 & 0xFF, c2 & 0xFF);
    const std::uint32_t second = blend((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF);
    // Not masked, so both colours must fit in 24 bits.
    const std::uint32_t third = blend(c1 >> 16, c2 >> 16);
    return first + second * 256 + third * 65536;
}
