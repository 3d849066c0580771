#pragma once

// A program started from this one (スクリプトを開く, a dropped file) opens its windows one step
// down and to the right of this one's, as a window manager cascades new windows, instead of
// exactly over them. The offset from the windows' home places travels to the new process in its
// environment, so it needs no window system's help and follows where the user moved the window.

#include <QPoint>
#include <QProcessEnvironment>
#include <QSize>

class QWidget;

namespace platform {

// The environment for a program started from this one: this one's, with the offset of
// `reference` (a window placed by PlaceWindow) from its home place, plus one step of the
// height of its caption.
QProcessEnvironment CascadeEnvironment(const QWidget* reference);

// Where `window`, whose home place is `home` with outer size `outer`, goes in this process: moved
// by the offset this process was started with, unless that leaves the screen, where the cascade
// starts again one step from the home place. PlaceWindow asks; the window keeps its home place
// for CascadeEnvironment.
QPoint CascadedPlace(QWidget* window, QPoint home, QSize outer);

}  // namespace platform
