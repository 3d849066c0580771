#pragma once

// The one record of every drawing setting and running value, for the whole process.
//
// The window thread owns it: every handler, every drawing and every step's hand-off reads and
// writes it there. The worker computes a run on a copy of its own (RunStepper) and touches only
// the three fields marked `Shared` below (relaxed atomics, each read and written whole), besides
// its own stop request (TThread1::StopRequest). Every other field is plain, so ThreadSanitizer
// reports any worker access to it; the routines that touch them assert the window thread in debug
// builds.

#include <cstdint>
#include <string>

#include "engine/Shared.h"
#include "platform/graphics/Color.h"

struct TDrawState {
    // Read by the worker after each step's segment, for the 50 ms pause at 0: a speed set to 0 in
    // a refresh pauses after that very segment, and one set back pauses no more.
    Shared<std::int32_t> DrawSpeed;
    bool ShowGears = false;
    std::int32_t FixedTeeth = 0;
    std::int32_t MovingTeeth = 0;
    std::int32_t PenDistance = 0;
    double GearStartAngle = 0.0;
    double PenStartAngle = 0.0;
    Color PenColor1 = kBlack;
    Color PenColor2 = kGreen;
    Color BackColor = kWhite;
    std::int32_t GradMode = 0;
    double LineWidth = 0.0;
    double DrawLimit = 0.0;
    double TurnAngle = 0.0;
    double StepSize = 0.0;
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;
    double OrbitAngle = 0.0;
    double SpinAngle = 0.0;
    double GearX = 0.0;
    double GearY = 0.0;
    double PenX = 0.0;
    double PenY = 0.0;
    double PrevPenX = 0.0;
    double PrevPenY = 0.0;
    Color CurrentColor = 0;
    // Counted by the worker after each segment's hand-off, set back by the refresh.
    Shared<std::int32_t> SegmentCount;
    bool PrintMode = false;
    double PrintScale = 0.0;
    std::int32_t PageCenterX = 0;
    std::int32_t PageCenterY = 0;
    // Script mode: read by the worker at the end of every run, ended by it at a stop.
    Shared<bool> ScriptActive;
    // Written once at start-up before the worker is first resumed, read by it when it opens the
    // script; the resume orders the two.
    std::string ScriptFileName;
};

extern TDrawState DrawState;
