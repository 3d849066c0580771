#pragma once

// A dialog asked for by a click that may be served inside a refresh opens only once the worker
// is free (HandOff::AfterServing), so the drawing goes on behind it. By then the click may no
// longer stand: its control hidden or disabled, a print document opened by a later click in the
// same refresh. And where a dialog opens at once, a second click meets the modal dialog and does
// nothing; here both clicks wait, so a request whose dialog is already waiting is dropped.

#include <functional>

class QWidget;

namespace platform {

// Window thread only. Runs `open` once the worker is free, if `stillWanted` (when given) holds
// then. While a request of `asker` waits, another of the same asker is dropped.
void OpenWhenFree(const void* asker, std::function<bool()> stillWanted, std::function<void()> open);

// True while the control can still be clicked: shown and enabled.
bool Clickable(const QWidget* control);

}  // namespace platform
