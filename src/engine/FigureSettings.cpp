#include "FigureSettings.h"

#include <cmath>
#include <cstdlib>

#include "DrawState.h"
#include "Geometry.h"
#include "Hooks.h"
#include "NumberRules.h"

std::int32_t DegreesOf(double radians)
{
    const Real guess = static_cast<Real>(radians) / num::kPi * 180;
    std::int32_t best = 0;
    for (std::int32_t degrees = -180; degrees <= 180; ++degrees) {
        if (DegreesToRadians(degrees) == radians) return degrees;
        if (std::fabs(degrees - guess) < std::fabs(best - guess)) best = degrees;
    }
    return best;
}

double RevolutionsOf(double drawLimit)
{
    const double guess = static_cast<double>(static_cast<Real>(drawLimit) / num::kTwoPi);
    if (!std::isfinite(guess)) return guess;
    // The conversion multiplies by about 6.3, so some neighbour of the quotient hits the limit.
    double below = guess, above = guess;
    for (int i = 0; i < 16; ++i) {
        if (TurnsToRadians(below) == drawLimit) return below;
        if (TurnsToRadians(above) == drawLimit) return above;
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return guess;
}

FigureSettings CurrentSettings()
{
    FigureSettings s;
    s.fixedTeeth = DrawState.FixedTeeth;
    const std::int32_t moving = DrawState.MovingTeeth;
    s.movingTeeth = std::abs(moving);
    s.inside = moving < 0;
    s.penDistance = DrawState.PenDistance;
    s.gearStartDegrees = DegreesOf(DrawState.GearStartAngle);
    s.penStartDegrees = DegreesOf(DrawState.PenStartAngle);
    s.autoLimit = hooks::AutoLimitChecked();
    s.revolutions = RevolutionsOf(DrawState.DrawLimit);
    s.gradMode = DrawState.GradMode;
    s.penColor1 = DrawState.PenColor1;
    s.penColor2 = DrawState.PenColor2;
    s.lineWidth = DrawState.LineWidth;
    s.drawSpeed = DrawState.DrawSpeed;
    s.showGears = DrawState.ShowGears;
    s.backColor = DrawState.BackColor;
    return s;
}
