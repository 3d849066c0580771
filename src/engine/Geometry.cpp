#include "Geometry.h"

#include <cstdio>
#include <cstdlib>

#include "DrawState.h"
#include "Hooks.h"
#include "NumberRules.h"
#include "Pictures.h"

double DegreesToRadians(std::int32_t degrees)
{
    return num::Store(static_cast<Real>(degrees) * num::kPi * num::kOneOver180);
}

double TurnsToRadians(double orbits) { return num::Store(static_cast<Real>(orbits) * num::kTwoPi); }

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
    if (!hooks::AutoLimitChecked()) return;
    const std::int32_t m = std::abs(static_cast<std::int32_t>(DrawState.MovingTeeth));
    const std::int32_t orbits = m / Gcd(DrawState.FixedTeeth, m);
    char text[16];
    std::snprintf(text, sizeof text, "%d", orbits);
    hooks::SetDrawRangeText(text);
    DrawState.DrawLimit = TurnsToRadians(orbits);
}

namespace {

// FixedTeeth / MovingTeeth + 1, the spin of the pen per radian of orbit.
Real SpinRatio()
{
    return static_cast<Real>(DrawState.FixedTeeth) / DrawState.MovingTeeth + 1;
}

}  // namespace

double ComputeStepSize()
{
    const std::int32_t s = DrawState.FixedTeeth + DrawState.MovingTeeth;
    if (s == 0) return num::kFallbackStep;
    const Real a = num::Sqrt(std::abs(s));
    const Real b = num::Sqrt(DrawState.PenDistance);
    const Real q = std::fabs(SpinRatio());
    return num::Store(num::Divide(1, b * q + a));
}

void UpdatePositions()
{
    DrawState.CenterX = kPictureSize / 2;
    DrawState.CenterY = kPictureSize / 2;
    const double turn = DrawState.TurnAngle;
    const double orbit = num::Store(static_cast<Real>(DrawState.GearStartAngle) + turn);
    DrawState.OrbitAngle = orbit;
    const double spin = num::Store(SpinRatio() * turn + DrawState.PenStartAngle);
    DrawState.SpinAngle = spin;
    const std::int32_t r = DrawState.FixedTeeth + DrawState.MovingTeeth;
    const num::Angle o = num::SinCos(orbit);
    const double gearX = num::Store(o.cos * r);
    DrawState.GearX = gearX;
    const double gearY = num::Store(o.sin * r);
    DrawState.GearY = gearY;
    const std::int32_t pen = DrawState.PenDistance;
    const num::Angle s = num::SinCos(spin);
    DrawState.PenX = num::Store(s.cos * pen + gearX);
    DrawState.PenY = num::Store(s.sin * pen + gearY);

    const std::int32_t mode = DrawState.GradMode;
    if (mode == 0) {
        DrawState.CurrentColor = static_cast<Color>(DrawState.PenColor1);
        return;
    }
    double t = num::Store(num::Divide(turn, DrawState.DrawLimit));
    if (mode == 2) t = num::Store(t <= 0.5 ? 2.0L * t : 2.0L * (1.0L - t));
    DrawState.CurrentColor = BlendColor(DrawState.PenColor1, DrawState.PenColor2, t);
}

Color BlendColor(Color c1, Color c2, double t)
{
    const auto blend = [t](std::uint32_t k1, std::uint32_t k2) {
        const std::int32_t difference = static_cast<std::int32_t>(k2 - k1);
        return static_cast<std::uint32_t>(num::Round(static_cast<Real>(difference) * t + k1));
    };
    const std::uint32_t first = blend(c1 & 0xFF, c2 & 0xFF);
    const std::uint32_t second = blend((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF);
    const std::uint32_t third = blend(c1 >> 16, c2 >> 16);
    return first + second * 256 + third * 65536;
}
