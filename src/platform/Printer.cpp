/*
 * Records lines while a document is open, then hands the whole page to the device.
 */
#include "Printer.h"

namespace platform {

Printer::Printer(std::unique_ptr<PrintDevice> device) : device_(std::move(device)) {}

void Printer::BeginDoc()
{
    if (!opened_) {
        // If this throws, opened_ stays false and the next begin tries again.
        metrics_ = device_->Open();
        opened_ = true;
    }
    page_.Clear();
    open_ = true;
}

void Printer::EndDoc()
{
    if (!open_) return;
    device_->Print(page_);
    page_.Clear();
    open_ = false;
}

void Printer::Abort()
{
    page_.Clear();
    open_ = false;
}

void Printer::SetPenWidth(int width)
{
    if (width >= 0) penWidth_ = width;
}

void Printer::LineTo(int x, int y)
{
    const QPoint to(x, y);
    if (open_) page_.Add(penColor_, penWidth_, position_, to);
    // Moves even without an open document, so the next line starts here.
    position_ = to;
}

void Printer::ShowSetupDialog(QWidget* parent)
{
    // The old metrics stay readable until the next BeginDoc reopens the device.
    if (device_->ShowSetupDialog(parent)) opened_ = false;
}

void Printer::Release() { EndDoc(); }

}  // namespace platform
