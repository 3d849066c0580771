#pragma once

// The windows taking no input for a while, as work on the window thread that the user waits for
// (an undo, a picture being drawn) handles their events: from Hold() on, the main window and the
// control window are disabled, so clicks and keys do nothing while they still repaint and a close
// still ends the program; at the end the focus goes back where it was. Window thread only.

#include <QPointer>
#include <QWidget>

class HeldInput {
public:
    HeldInput() = default;
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // The first call disables the windows; the later ones do nothing.
    void Hold();

private:
    bool held_ = false;
    QPointer<QWidget> focus_;
};
