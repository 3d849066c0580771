#pragma once

#include <QWidget>

namespace platform {

// Places a top-level window at its given outer position and size (its home place). Until the
// window manager reports the frame it is estimated from the classic 96-dpi metrics; once the frame
// is known the client is resized once so frame and client together have the given size. Without a
// window manager there is no frame to report, and the estimate stays. A program started from
// another one is placed in cascade with it (WindowCascade.h).
void PlaceWindow(QWidget* window, int left, int top, int outerWidth, int outerHeight);

}  // namespace platform
