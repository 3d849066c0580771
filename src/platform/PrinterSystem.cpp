#include "PrinterSystem.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <span>

#include "Canvas.h"

namespace platform {

void PlayPage(QPainter& painter, const Page& page)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Wide pens join round, so a polyline inks what its segments with round ends would.
    page.ForEachPolyline([&painter](Color color, int width, std::span<const QPoint> points) {
        painter.setPen(MakePen(color, width));
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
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

class SystemPrintDevice : public PrintDevice {
public:
    PageMetrics Open() override
    {
        if (!printer_) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) throw PrinterError(kNoDefaultPrinterMessage);
            printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        } else if (!Usable(*printer_)) {
            throw PrinterError(kInvalidPrinterMessage);
        }
        // Qt's own default margins are not the printer's: the printable area is the page less
        // the margins the printer cannot print on, and device coordinates start at its corner.
        QPageLayout layout = printer_->pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer_->setPageLayout(layout);
        area_ = printer_->pageLayout().paintRectPixels(printer_->resolution());
        return {area_.width(), area_.height(), printer_->logicalDpiY()};
    }

    void Print(const Page& page) override
    {
        // The printer may have gone since it was opened; QPrinter would print elsewhere.
        if (!Usable(*printer_)) throw PrinterError(kInvalidPrinterMessage);
        QPainter painter;
        if (!painter.begin(printer_.get())) throw PrinterError(kInvalidPrinterMessage);
        // The printer cuts off what falls outside its printable area; a PDF file would not.
        painter.setClipRect(QRect(QPoint(0, 0), area_.size()));
        PlayPage(painter, page);
        if (!painter.end()) throw PrinterError(kInvalidPrinterMessage);
    }

    bool ShowSetupDialog(QWidget* parent) override
    {
        if (QPrinterInfo::availablePrinters().isEmpty())
            throw PrinterError(kNoDefaultPrinterMessage);
        // The dialog changes its printer as the user picks, confirmed or not, so it works on a
        // copy of the current one, or of the default until a printer has been opened or chosen.
        auto choice = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(),
                                                 QPrinter::HighResolution);
        if (printer_) CopySettings(*printer_, *choice);
        QPrintDialog dialog(choice.get(), parent);
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize |
                          QAbstractPrintDialog::PrintToFile);
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        if (dialog.exec() != QDialog::Accepted) return false;
        printer_ = std::move(choice);
        return true;
    }

private:
    std::unique_ptr<QPrinter> printer_;
    QRect area_;
};

}  // namespace

std::unique_ptr<PrintDevice> MakeSystemPrintDevice()
{
    return std::make_unique<SystemPrintDevice>();
}

}  // namespace platform
