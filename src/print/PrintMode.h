#pragma once

// Print mode: while it is on, every segment DrawSegment draws on the picture goes to a printer
// page as well, one picture pixel to one point, centred on the printable area. Print mode is on
// exactly while a document is open. Everything here runs on the window thread.

#include <memory>

#include "Printer.h"

class QWidget;

namespace print {

// Registers the printer half of DrawSegment with the engine; start-up calls it.
void InstallPrintMode();

// The print-mode check box, now checked: begins a document unless one is open, then takes the
// scale and the page centre from the printer. When the document cannot begin, PrinterError
// carries the message to show and DrawState is left as it was.
void PrintModeOn();
// Now unchecked: an open document is discarded, nothing of it prints, and print mode goes off.
void PrintModeOff();
// The print button and the script's PRINT: prints the page and begins an empty one; nothing while
// print mode is off. When printing fails, the page stays open and print mode on.
void PrintPage();
// The printer half of DrawSegment: the segment from the previous to the current pen position.
void PrintSegment();
// The printer set-up dialog; PrinterError when no printer is installed.
void ShowPrinterSetup(QWidget* parent);
// Program end: an open document is ended, so its page prints; a failure goes to the error box.
void ReleasePrinter();

// The process's printer, made on the system's printers on first use; tests put their own.
platform::Printer& CurrentPrinter();
void UsePrinter(std::unique_ptr<platform::Printer> printer);

}  // namespace print
