#include "platform/printer/PrinterSystem.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <optional>
#include <span>

#include "platform/graphics/Canvas.h"
#include "platform/printer/PrinterResolution.h"
#include "platform/printer/PrinterSystemCalls.h"

namespace platform {

void PlayPage(QPainter& painter, const Page& page)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Wide pens join round, so a polyline inks what its segments with round ends would, and so
    // do pieces that meet at a point.
    page.ForEachPolylinePiece(StrokeList::kPaintedPiece,
                              [&painter](Color color, int width, std::span<const QPoint> points) {
                                  painter.setPen(MakePen(color, width));
                                  painter.drawPolyline(points.data(),
                                                       static_cast<int>(points.size()));
                              });
}

namespace {

// QPrinter never reports a missing printer: it falls back to another one or to a PDF file, and
// always calls itself valid. So every check here asks the printer list itself.
bool Usable(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
    return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

// Qt's print-engine key for the CUPS job options that the dialog's Properties set.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The printer first, since choosing it resets the page to the printer's default.
void CopySettings(const QPrinter& from, QPrinter& to)
{
    if (from.outputFormat() == QPrinter::PdfFormat)
        to.setOutputFileName(from.outputFileName());
    else
        to.setPrinterName(from.printerName());
    to.setPageLayout(from.pageLayout());
    to.setColorMode(from.colorMode());
    to.setDuplex(from.duplex());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setPageOrder(from.pageOrder());
    const QVariant options = from.printEngine()->property(kCupsOptions);
    if (options.isValid()) to.printEngine()->setProperty(kCupsOptions, options);
}

// The calls below run on the print system's own thread (PrinterSystemCalls). Once a QPrinter has
// been handed to them, only they touch it.

struct Opened {
    std::shared_ptr<QPrinter> printer;
    QRect area;
    PageMetrics metrics;
};

// The current printer checked and readied, or the default one when none has been opened or
// chosen yet.
Opened OpenPrinter(std::shared_ptr<QPrinter> printer)
{
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) throw PrinterError(kNoDefaultPrinterMessage);
        printer = std::make_shared<QPrinter>(info, QPrinter::HighResolution);
    } else if (!Usable(*printer)) {
        throw PrinterError(kInvalidPrinterMessage);
    }
    // Device pixels are the printer's own dots where its driver says how many; a PDF file keeps
    // Qt's 1200 dpi.
    if (printer->outputFormat() == QPrinter::NativeFormat)
        if (const std::optional<int> dpi = DriverVerticalDpi(printer->printerName()))
            printer->setResolution(*dpi);
    // Qt's own default margins are not the printer's: the printable area is the page less the
    // margins the printer cannot print on, and device coordinates start at its corner.
    QPageLayout layout = printer->pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer->setPageLayout(layout);
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    return {printer, area, {area.width(), area.height(), printer->logicalDpiY()}};
}

bool PaintPage(QPrinter& printer, const Page& page, QRect area)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The printer cuts off what falls outside its printable area; a PDF file would not.
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    PlayPage(painter, page);
    return painter.end();
}

// What the set-up dialog works on: a new printer with the current one's settings, or the
// default's until a printer has been opened or chosen; none when no printer is installed.
std::shared_ptr<QPrinter> NewChoice(const std::shared_ptr<QPrinter>& current)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
    auto choice =
        std::make_shared<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (current) CopySettings(*current, *choice);
    return choice;
}

class SystemPrintDevice : public PrintDevice {
public:
    explicit SystemPrintDevice(std::chrono::milliseconds deadline) : calls_(deadline) {}

    // A print server that does not answer in time has no printer to offer.
    PageMetrics Open() override
    {
        const std::optional<Opened> opened =
            calls_.Ask([printer = printer_] { return OpenPrinter(printer); });
        if (!opened)
            throw PrinterError(printer_ ? kInvalidPrinterMessage : kNoDefaultPrinterMessage);
        printer_ = opened->printer;
        area_ = opened->area;
        return opened->metrics;
    }

    PrintResult Print(std::shared_ptr<const Page> page) override
    {
        // The printer may have gone since it was opened; QPrinter would print elsewhere.
        const std::optional<bool> usable =
            calls_.Ask([printer = printer_] { return Usable(*printer); });
        if (!usable || !*usable) throw PrinterError(kInvalidPrinterMessage);
        // Painting a long page and handing it to the server may take minutes. Once the print
        // system has taken the job it is never given up on: the page is being sent.
        auto printed = std::make_shared<bool>(false);
        const auto handed = calls_.Send([printer = printer_, page, area = area_, printed] {
            *printed = PaintPage(*printer, *page, area);
        });
        if (handed == PrinterSystemCalls::Handed::Taken) {
            sending_ = printed;
            return PrintResult::Sending;
        }
        if (handed == PrinterSystemCalls::Handed::NotTaken || !*printed)
            throw PrinterError(kInvalidPrinterMessage);
        return PrintResult::Printed;
    }

    bool Sending() override
    {
        if (!sending_) return false;
        if (calls_.Busy()) return true;
        // The print system is idle, so the job has ended and written its outcome.
        const bool printed = *sending_;
        sending_.reset();
        if (!printed) throw PrinterError(kUnsentMessage);
        return false;
    }

    bool FinishSending(std::chrono::milliseconds time) override
    {
        return !sending_ || calls_.WaitUntilIdle(time);
    }

    bool ShowSetupDialog(QWidget* parent) override
    {
        // The dialog changes its printer as the user picks, confirmed or not, so it works on a
        // new one. The dialog itself asks the server on the window thread, as Qt's dialogs do.
        const std::optional<std::shared_ptr<QPrinter>> choice =
            calls_.Ask([current = printer_] { return NewChoice(current); });
        if (!choice || !*choice) throw PrinterError(kNoDefaultPrinterMessage);
        QPrintDialog dialog(choice->get(), parent);
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintToFile);
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        if (dialog.exec() != QDialog::Accepted) return false;
        printer_ = *choice;
        return true;
    }

private:
    PrinterSystemCalls calls_;
    std::shared_ptr<QPrinter> printer_;
    QRect area_;
    // Whether the page being sent has printed, written by its job; read once the calls are idle.
    std::shared_ptr<bool> sending_;
};

}  // namespace

std::unique_ptr<PrintDevice> MakeSystemPrintDevice(std::chrono::milliseconds deadline)
{
    return std::make_unique<SystemPrintDevice>(deadline);
}

}  // namespace platform
