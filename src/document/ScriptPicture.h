#pragma once

// A PNG handed to the program to run, on the command line, dropped on the main window or opened
// from the menu, stands in for a script only when it carries one: a PNG saved here. Any other
// PNG has nothing to run, and all three ways say so with the same message.

#include <QString>

// Throws FigureFileError when `path` is a regular file holding a PNG without a settings script.
// Only a regular file is read, so a FIFO or a device never makes it wait.
void RefusePictureWithoutScript(const QString& path);
