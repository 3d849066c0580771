/*
 * Records pen lines into a page in memory and gives it to the device when the document ends.
 * BeginDoc readies the device if needed and empties the page, LineTo adds segments, then EndDoc
 * prints or Abort discards. Outside a document LineTo only moves the pen position.
 */
#include "platform/printer/Printer.h"

namespace platform {

Printer::Printer(std::unique_ptr<PrintDevice> device, std::size_t maxPageBytes)
    : device_(std::move(device)), maxPageBytes_(maxPageBytes), page_(std::make_shared<Page>())
{
}

void Printer::RefuseWhileSending()
{
    if (device_->Sending()) throw PrinterError(kStillSendingMessage);
}

void Printer::BeginDoc()
{
    if (!opened_) {
        RefuseWhileSending();
        metrics_ = device_->Open();
        opened_ = true;
    }
    page_->Clear();
    cut_ = false;
    open_ = true;
}

PrintReport Printer::EndDoc()
{
    if (!open_) return {};
    RefuseWhileSending();
    // The device may keep the page while it sends it: drawing goes on on a new one.
    const PrintReport report{device_->Print(page_) == PrintResult::Sending, cut_};
    // A throw from Print skips these resets, which is what keeps the document open.
    page_ = std::make_shared<Page>();
    cut_ = false;
    open_ = false;
    return report;
}

void Printer::Abort()
{
    page_->Clear();
    cut_ = false;
    open_ = false;
}

void Printer::SetPenWidth(int width)
{
    if (width >= 0) penWidth_ = width;
}

void Printer::LineTo(int x, int y)
{
    const QPoint to(x, y);
    // Once one segment is refused, cut_ skips Add for the later ones.
    if (open_ && !cut_ && !page_->Add(penColor_, penWidth_, position_, to, maxPageBytes_))
        cut_ = true;
    position_ = to;
}

void Printer::ShowSetupDialog(QWidget* parent)
{
    RefuseWhileSending();
    if (device_->ShowSetupDialog(parent)) opened_ = false;
}

PrintReport Printer::Release()
{
    // EndDoc refuses while an earlier page is being sent, so that one is waited for first.
    device_->FinishSending(kReleaseWait);
    PrintReport report = EndDoc();
    if (report.sending) report.sending = !device_->FinishSending(kReleaseWait);
    return report;
}

}  // namespace platform
