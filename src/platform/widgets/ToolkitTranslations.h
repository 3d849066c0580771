#pragma once

namespace platform {

// Loads Qt's own Japanese catalogue, so the toolkit's dialogs (colour, printer set-up) and the
// message boxes' buttons speak Japanese like the rest of the program. Without the catalogue they
// stay English; nothing else depends on it. Call once the application object exists.
void LoadToolkitTranslations();

}  // namespace platform
