#pragma once

// Print mode: while it is on, every segment DrawSegment draws on the picture goes to a printer
// page as well, one picture pixel to one point, centred on the printable area. Print mode is on
// exactly while a document is open. Everything here runs on the window thread.

#include <chrono>
#include <memory>

#include "platform/printer/Printer.h"

class QWidget;

namespace print {

// What printing says when it went, without failing: a script goes on.
inline constexpr char kSendingNotice[] = "ﾍﾟｰｼﾞをﾌﾟﾘﾝﾀに送っています。送り終わると印刷されます";
inline constexpr char kCutPageNotice[] = "ﾍﾟｰｼﾞが長すぎたため、記録できた線までを印刷します";
inline constexpr char kUnsentAtEndNotice[] = "ﾍﾟｰｼﾞを送り終わらないうちに終了します";

// Registers the printer half of DrawSegment with the engine; start-up calls it.
void InstallPrintMode();

// The print-mode check box, now checked: begins a document unless one is open, then takes the
// scale and the page centre from the printer. When the document cannot begin, PrinterError
// carries the message to show and DrawState is left as it was.
void PrintModeOn();
// Now unchecked: an open document is discarded, nothing of it prints, and print mode goes off.
void PrintModeOff();
// The print button and the script's PRINT: prints the page and begins an empty one; nothing while
// print mode is off. When printing fails, the page stays open and print mode on. A page that is
// still being sent, or cut at its bound, is said so in the error box once the drawing is free.
void PrintPage();
// The script's PRINT: PrintPage once the page before has been sent, waited for up to
// kScriptPrintWait; a page still being sent then is refused as the print button's is.
void PrintPageAfterSending();
inline constexpr std::chrono::seconds kScriptPrintWait{120};
// The printer half of DrawSegment: the segment from the previous to the current pen position.
void PrintSegment();
// The printer set-up dialog; PrinterError when no printer is installed.
void ShowPrinterSetup(QWidget* parent);
// Program end: an open document is ended, so its page prints, and a page being sent is waited
// for; a failure goes to the error box.
void ReleasePrinter();

// The process's printer, made on the system's printers on first use; tests put their own.
platform::Printer& CurrentPrinter();
void UsePrinter(std::unique_ptr<platform::Printer> printer);

}  // namespace print
