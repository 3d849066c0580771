/*
 * Copies drawn segments to a printer page while print mode is on. InstallPrintMode hooks
 * PrintSegment into the engine; PrintModeOn opens a document and leaves in DrawState the scale and
 * page centre with which PrintSegment converts pen positions. PrintPage closes that document and
 * opens the next, so the mode carries on across pages. All of it shares the one printer kept in
 * Holder.
 */
#include "print/PrintMode.h"

#include <QStringList>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "numbers/NumberRules.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/threads/WindowThread.h"
#include "platform/widgets/ErrorBox.h"

namespace print {
namespace {

constexpr Real kOneOver72 = 1.0L / 72.0L;

std::unique_ptr<platform::Printer>& Holder()
{
    static std::unique_ptr<platform::Printer> printer;
    return printer;
}

int ToPage(double offset, std::int32_t center)
{
    // At a scale of 8.333 and a centre of 2400, an offset of 10 becomes 83.33, rounded to 83, and
    // lands at 2483.
    return num::Round(static_cast<Real>(offset) * DrawState.PrintScale) + center;
}

// Inside a refresh or a script pass the box opens once the worker is free.
void Tell(const platform::PrintReport& report, const char* sending)
{
    QStringList told;
    if (report.cut) told << QString::fromUtf8(kCutPageNotice);
    if (report.sending) told << QString::fromUtf8(sending);
    // A cut page that is also still being sent gives one box with two lines.
    if (told.isEmpty()) return;
    platform::ReportUserFailure(told.join('\n'));
}

}  // namespace

platform::Printer& CurrentPrinter()
{
    if (!Holder())
        Holder() = std::make_unique<platform::Printer>(platform::MakeSystemPrintDevice());
    return *Holder();
}

// Destroys the printer held before, so references from CurrentPrinter end here; after a null, the
// next use makes a system printer.
void UsePrinter(std::unique_ptr<platform::Printer> printer) { Holder() = std::move(printer); }

void InstallPrintMode() { hooks::PrintSegment = PrintSegment; }

void PrintModeOn()
{
    platform::AssertWindowThread();
    platform::Printer& printer = CurrentPrinter();
    // Begun before DrawState is touched, so an exception here leaves scale, centre and mode
    // unchanged.
    if (!printer.Printing()) printer.BeginDoc();
    // Printer dots per point, 600 dpi giving 8.333; the vertical resolution serves both axes.
    DrawState.PrintScale = num::Store(static_cast<Real>(printer.VerticalDpi()) * kOneOver72);
    DrawState.PrintMode = true;
    DrawState.PageCenterX = printer.PageWidth() / 2;
    DrawState.PageCenterY = printer.PageHeight() / 2;
}

void PrintModeOff()
{
    platform::AssertWindowThread();
    platform::Printer& printer = CurrentPrinter();
    if (!printer.Printing()) return;
    printer.Abort();
    DrawState.PrintMode = false;
}

void PrintPage()
{
    platform::AssertWindowThread();
    if (!DrawState.PrintMode) return;
    platform::Printer& printer = CurrentPrinter();
    // An exception here skips the begin below and leaves PrintMode set.
    const platform::PrintReport report = printer.EndDoc();
    // The printer stays open between documents, so this begin cannot fail.
    printer.BeginDoc();
    // Told last, when the next document is already open to take segments.
    Tell(report, kSendingNotice);
}

void PrintPageAfterSending()
{
    platform::AssertWindowThread();
    // A script cannot press the button again later: it waits, as the user would.
    if (DrawState.PrintMode) CurrentPrinter().FinishSending(kScriptPrintWait);
    PrintPage();
}

void PrintSegment()
{
    platform::AssertWindowThread();
    platform::Printer& printer = CurrentPrinter();
    printer.SetPenColor(DrawState.CurrentColor);
    printer.SetPenWidth(num::Round(static_cast<Real>(DrawState.LineWidth) * DrawState.PrintScale));
    printer.MoveTo(ToPage(DrawState.PrevPenX, DrawState.PageCenterX),
                   ToPage(DrawState.PrevPenY, DrawState.PageCenterY));
    printer.LineTo(ToPage(DrawState.PenX, DrawState.PageCenterX),
                   ToPage(DrawState.PenY, DrawState.PageCenterY));
}

void ShowPrinterSetup(QWidget* parent) { CurrentPrinter().ShowSetupDialog(parent); }

void ReleasePrinter()
{
    // Asks Holder rather than CurrentPrinter, which would make a printer only to release it.
    if (!Holder()) return;
    platform::Guarded([] {
        const platform::PrintReport report = Holder()->Release();
        // Taken from the printer, so the flag matches whether a document is still open after the
        // release.
        DrawState.PrintMode = Holder()->Printing();
        Tell(report, kUnsentAtEndNotice);
    });
}

}  // namespace print
