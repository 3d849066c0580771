#pragma once

// The window program's application object. Without a window system to open (no display, one that
// does not answer, a platform plugin that cannot be loaded) the toolkit would end the program with
// a fatal message of its own that speaks of reinstalling, and an abort; instead the user is told
// what is missing and how to work without windows, and the program ends with status 1.

#include <QApplication>
#include <memory>

// The toolkit's warnings while it opens the window system are held back, and passed on once it
// has opened.
std::unique_ptr<QApplication> OpenWindowSystem(int& argc, char** argv);
