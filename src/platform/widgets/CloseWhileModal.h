#pragma once

// Qt drops a window manager's request to close a window (its frame's close button, Alt+F4) while
// a modal box blocks that window. The main window's close ends the program from everywhere, a
// modal box's loop too, so for it the request is taken before Qt drops it.

class QWidget;

namespace platform {

// On X11: a close request for `window` that arrives while a modal box is open closes the window
// as its own close() would. Elsewhere nothing changes.
void CloseEvenUnderModalBox(QWidget* window);

}  // namespace platform
