#pragma once

// A picture drawn straight through on the window thread while the user waits for it: an undo, a
// redo, a picture handed to the program. Nothing is shown until the end (UnseenDrawing), but every
// KeepAlive::kEvery the drawing so far is shown and the windows handle their events, taking no
// input meanwhile (HeldInput): they repaint, and a close ends the program at once. Window thread
// only, the worker waiting or suspended.

#include "engine/Pictures.h"
#include "platform/threads/KeepAlive.h"
#include "ui/HeldInput.h"

class StraightThrough {
public:
    StraightThrough();
    StraightThrough(const StraightThrough&) = delete;
    StraightThrough& operator=(const StraightThrough&) = delete;

private:
    // Ended in reverse: the beats stop, the windows take input again, the picture is shown.
    UnseenDrawing unseen_;
    HeldInput held_;
    platform::KeepAlive alive_;
};
