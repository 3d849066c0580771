/*
 * Defines the one DrawState instance that the header declares extern.
 */
#include "DrawState.h"

TDrawState DrawState;
