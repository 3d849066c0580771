#pragma once

// The current settings as a script that draws the same figure again: the script format's own
// commands only, ASCII (so Shift-JIS as it is), CR LF line ends, ending with START.

#include <string>

#include "document/SettingsLines.h"

// Reads DrawState; window thread only.
std::string SettingsScript();
