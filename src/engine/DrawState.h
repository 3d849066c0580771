#pragma once

// The one record of every drawing setting and running value, for the whole process.
// Fields both threads touch are `Shared` (relaxed atomics); the rest belong to the window thread.

#include <cstdint>
#include <string>

#include "engine/Shared.h"
#include "platform/graphics/Color.h"

struct TDrawState {
    Shared<std::int32_t> DrawSpeed;
    bool ShowGears = false;
    Shared<std::int32_t> FixedTeeth;
    Shared<std::int32_t> MovingTeeth;
    Shared<std::int32_t> PenDistance;
    Shared<double> GearStartAngle;
    Shared<double> PenStartAngle;
    Shared<Color> PenColor1{kBlack};
    Shared<Color> PenColor2{kGreen};
    Color BackColor = kWhite;
    Shared<std::int32_t> GradMode;
    double LineWidth = 0.0;
    Shared<double> DrawLimit;
    Shared<double> TurnAngle;
    Shared<double> StepSize;
    Shared<std::int32_t> CenterX;
    Shared<std::int32_t> CenterY;
    Shared<double> OrbitAngle;
    Shared<double> SpinAngle;
    Shared<double> GearX;
    Shared<double> GearY;
    Shared<double> PenX;
    Shared<double> PenY;
    Shared<double> PrevPenX;
    Shared<double> PrevPenY;
    Shared<Color> CurrentColor;
    Shared<std::int32_t> SegmentCount;
    bool PrintMode = false;
    double PrintScale = 0.0;
    std::int32_t PageCenterX = 0;
    std::int32_t PageCenterY = 0;
    Shared<bool> ScriptActive;
    // Written once at start-up before the worker is first resumed; the resume orders it.
    std::string ScriptFileName;
};

extern TDrawState DrawState;
