/*
 * Defines the single process-wide drawing record, its plain fields at their defaults.
 */
#include "engine/DrawState.h"

TDrawState DrawState;
