/*
 * Converts the radians held in the drawing state back to control units and gathers the settings
 * into one snapshot. Both inverses divide for a first guess, then put it and its neighbours
 * through Geometry's forward conversion and look for exact equality, so converting the result
 * again gives the same radians wherever such a value exists.
 */
#include "engine/FigureSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "numbers/NumberRules.h"
#include "platform/threads/WindowThread.h"

std::int32_t DegreesOf(double radians)
{
    // Clamping first keeps the cast to an integer in range for angles far outside the scroll bar.
    const Real guess =
        std::clamp(std::round(static_cast<Real>(radians) / num::kPi * 180), -180.0L, 180.0L);
    const auto nearest = static_cast<std::int32_t>(guess);
    for (const std::int32_t degrees : {nearest, nearest - 1, nearest + 1})
        if (degrees >= -180 && degrees <= 180 && DegreesToRadians(degrees) == radians)
            return degrees;
    return nearest;
}

double RevolutionsOf(double drawLimit)
{
    const double guess = static_cast<double>(static_cast<Real>(drawLimit) / num::kTwoPi);
    // An infinite or NaN quotient has no neighbours to try.
    if (!std::isfinite(guess)) return guess;
    // The conversion multiplies by about 6.3, so neighbours of the quotient hit the limit; of
    // those, the one written with the fewest digits is most likely the one that was typed.
    std::optional<double> best;
    std::size_t bestLength = 0;
    double below = guess, above = guess;
    // The first pass tests the guess itself twice, the other 15 one further double on each side.
    for (int i = 0; i < 16; ++i) {
        for (const double candidate : {below, above}) {
            if (TurnsToRadians(candidate) != drawLimit) continue;
            char text[32];
            const auto length = static_cast<std::size_t>(
                std::to_chars(text, text + sizeof text, candidate).ptr - text);
            // If 0.1 and 0.10000000000000002 both hit, 0.1 wins with 3 characters against 19; on a
            // tie the earlier one stays.
            if (!best || length < bestLength) {
                best = candidate;
                bestLength = length;
            }
        }
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return best.value_or(guess);
}

FigureSettings CurrentSettings()
{
    platform::AssertWindowThread();
    FigureSettings s;
    s.fixedTeeth = DrawState.FixedTeeth;
    const std::int32_t moving = DrawState.MovingTeeth;
    // The sign carries the side: -30 becomes 30 teeth with inside set.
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
