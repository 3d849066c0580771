#pragma once

// The system's printers through QPrinter, which prints through CUPS on Linux.

#include <QPainter>
#include <chrono>
#include <memory>

#include "platform/printer/Printer.h"

namespace platform {

// Draws a recorded page by the picture canvas's pen rule: 0 and 1 the thinnest line, wider pens
// with round ends (a line of no length is not on the page).
void PlayPage(QPainter& painter, const Page& page);

// How long the window thread waits for the print server before it takes the printer to be gone.
inline constexpr std::chrono::milliseconds kPrintServerDeadline{5000};

// The default printer until the set-up dialog chooses another. Every call that may wait on the
// print server is given up after the deadline, with the message of a missing or invalid printer.
std::unique_ptr<PrintDevice> MakeSystemPrintDevice(
    std::chrono::milliseconds deadline = kPrintServerDeadline);

}  // namespace platform
