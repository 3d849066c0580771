/*
 * Plays the device from preset fields, counting calls and copying pages.
 */
#include "PrinterRecorder.h"

namespace platform {

PageMetrics PrinterRecorder::Open()
{
    // Counted before the failure check, so failed attempts count too.
    ++opens;
    if (openFailure) throw PrinterError(*openFailure);
    return metrics;
}

void PrinterRecorder::Print(const Page& page)
{
    if (printFailure) throw PrinterError(*printFailure);
    printed.push_back(page);
}

bool PrinterRecorder::ShowSetupDialog(QWidget*)
{
    ++setupDialogs;
    if (!setupChoice) return false;
    metrics = *setupChoice;
    return true;
}

}  // namespace platform
