#pragma once

// Every setting of the control window as the drawing state holds it: what a run is drawn with,
// in the units of the controls (scroll-bar positions, revolutions, colours). Taken from DrawState
// itself, never from a box's text, so what is saved is what draws.

#include <cstdint>

#include "platform/graphics/Color.h"

struct FigureSettings {
    std::int32_t fixedTeeth = 0;
    std::int32_t movingTeeth = 0;  // the scroll bar's position, without the sign
    bool inside = false;
    std::int32_t penDistance = 0;
    std::int32_t gearStartDegrees = 0;
    std::int32_t penStartDegrees = 0;
    bool autoLimit = false;
    double revolutions = 0.0;
    std::int32_t gradMode = 0;
    Color penColor1 = 0;
    Color penColor2 = 0;
    double lineWidth = 0.0;
    std::int32_t drawSpeed = 0;
    bool showGears = false;
    Color backColor = 0;

    bool operator==(const FigureSettings&) const = default;
};

// Window thread only: reads DrawState and whether the revolutions are automatic.
FigureSettings CurrentSettings();

// The scroll-bar position in -180..180 whose conversion gives exactly these radians; the nearest
// when none does.
std::int32_t DegreesOf(double radians);
// A number of revolutions whose conversion gives exactly this DrawLimit; the nearest when none
// does.
double RevolutionsOf(double drawLimit);
