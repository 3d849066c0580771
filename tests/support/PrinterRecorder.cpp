/*
 * Pages become plain lists of lines, which compare with ==, and the device answers from the fields
 * a test sets.
 */
#include "PrinterRecorder.h"

namespace platform {

RecordedPage Strokes(const Page& page)
{
    RecordedPage strokes;
    page.ForEachSegment([&strokes](Color color, int width, QPoint from, QPoint to) {
        strokes.push_back({color, width, from, to});
    });
    return strokes;
}

Page PageOf(const RecordedPage& strokes)
{
    Page page;
    for (const Stroke& stroke : strokes)
        page.Add(stroke.color, stroke.width, stroke.from, stroke.to);
    return page;
}

PageMetrics PrinterRecorder::Open()
{
    // Counted before the failure check, so a failed open adds one too.
    ++opens;
    if (openFailure) throw PrinterError(*openFailure);
    return metrics;
}

PrintResult PrinterRecorder::Print(std::shared_ptr<const Page> page)
{
    if (printFailure) throw PrinterError(*printFailure);
    // A failed print has thrown by now: it records nothing and leaves `sending` as it was.
    printed.push_back(Strokes(*page));
    sending = sendSlowly;
    return sendSlowly ? PrintResult::Sending : PrintResult::Printed;
}

bool PrinterRecorder::FinishSending(std::chrono::milliseconds)
{
    ++finishes;
    sending = false;
    return true;
}

bool PrinterRecorder::ShowSetupDialog(QWidget*)
{
    ++setupDialogs;
    if (!setupChoice) return false;
    // Cancelling returns before this, so the old metrics stay.
    metrics = *setupChoice;
    return true;
}

}  // namespace platform
