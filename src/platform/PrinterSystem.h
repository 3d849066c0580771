#pragma once

// The system's printers through QPrinter, which prints through CUPS on Linux.

#include <QPainter>
#include <memory>

#include "Printer.h"

namespace platform {

// Draws a recorded page by the picture canvas's pen rule: 0 and 1 the thinnest line, wider pens
// with round ends (a line of no length is not on the page).
void PlayPage(QPainter& painter, const Page& page);

// The default printer until the set-up dialog chooses another.
std::unique_ptr<PrintDevice> MakeSystemPrintDevice();

}  // namespace platform
