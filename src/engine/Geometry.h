#pragma once

// The curve: a moving gear rolling round a fixed one, the pen fixed in the moving gear.
// Every routine works on DrawState and follows the number rules, in the order of operations
// that makes its results exact to the bit.

#include <cstdint>

#include "Color.h"

double DegreesToRadians(std::int32_t degrees);
double TurnsToRadians(double orbits);
std::int32_t Gcd(std::int32_t a, std::int32_t b);
// Window thread only: writes the revolutions after which the figure closes into the control
// window's revolutions box (when automatic) and sets DrawLimit.
void UpdateAutoLimit();
double ComputeStepSize();
void UpdatePositions();
Color BlendColor(Color c1, Color c2, double t);
