#pragma once

// The curve: a moving gear rolling round a fixed one, the pen fixed in the moving gear.
// Every routine works on DrawState and follows the number rules, in the order of operations
// that makes its results exact to the bit.

#include <cstdint>

#include "platform/graphics/Color.h"

double DegreesToRadians(std::int32_t degrees);
double TurnsToRadians(double orbits);
std::int32_t Gcd(std::int32_t a, std::int32_t b);
// Window thread only: writes the revolutions after which the figure closes into the control
// window's revolutions box (when automatic) and sets DrawLimit.
void UpdateAutoLimit();
double ComputeStepSize();
void UpdatePositions();
Color BlendColor(Color c1, Color c2, double t);

// The settings that decide what a run's steps draw: the worker takes a copy of them at defined
// moments, so that what it draws does not depend on when a handler happened to run. How the run is
// shown (DrawSpeed) is not among them: it is read where it is used.
struct RunInputs {
    std::int32_t fixedTeeth = 0;
    std::int32_t movingTeeth = 0;
    std::int32_t penDistance = 0;
    double gearStartAngle = 0.0;
    double penStartAngle = 0.0;
    std::int32_t gradMode = 0;
    Color penColor1 = 0;
    Color penColor2 = 0;
    double drawLimit = 0.0;

    bool operator==(const RunInputs&) const = default;
};
// Window thread only.
RunInputs InputsOfDrawState();

// The running values UpdatePositions computes for one angle.
struct CurvePoint {
    double orbitAngle = 0.0, spinAngle = 0.0;
    double gearX = 0.0, gearY = 0.0;
    double penX = 0.0, penY = 0.0;
};
// What UpdatePositions computes (the two angles, the gear's centre and the pen; the pen's colour),
// on given inputs, by the same rules to the bit. The colour fails as UpdatePositions does (a
// gradation over a DrawLimit of 0).
CurvePoint CurveAt(const RunInputs& inputs, double turnAngle);
Color PenColorAt(const RunInputs& inputs, double turnAngle);
// Writes the point into DrawState's running values, the centre included.
void PublishPositions(const CurvePoint& point);
