#pragma once

// A picture handed to the program to run, on the command line, dropped on the main window or
// opened from the menu, stands in for a script only when it carries one: a PNG or SVG saved here.
// Any other picture has nothing to run, and all three ways refuse it with the same message.

#include <string>

// Whether `path` is a regular file holding a PNG, by its contents, as a file manager that opens
// an image/png knows it, whatever its name, or one named as an SVG. Only a regular file is read,
// so a FIFO or a device never makes it wait.
// `path` is the file system's bytes.
bool IsPictureFile(const std::string& path);

// The script the picture at `path` carries; FigureFileError when it carries none.
std::string ScriptOfPicture(const std::string& path);
