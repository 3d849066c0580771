#pragma once

// A print device for tests: it opens with the metrics it is given, keeps every printed page as
// its lines one by one, and fails where a test tells it to.

#include <optional>
#include <string>
#include <vector>

#include "platform/printer/Printer.h"

namespace platform {

// One printed line with the pen it was drawn with.
struct Stroke {
    Color color;
    int width;
    QPoint from, to;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};
using RecordedPage = std::vector<Stroke>;

// The lines of a page one by one, in drawing order.
RecordedPage Strokes(const Page& page);
// A page holding these lines.
Page PageOf(const RecordedPage& strokes);

class PrinterRecorder : public PrintDevice {
public:
    explicit PrinterRecorder(PageMetrics metrics) : metrics(metrics) {}

    PageMetrics Open() override;
    PrintResult Print(std::shared_ptr<const Page> page) override;
    bool Sending() override { return sending; }
    // The page being sent goes at once.
    bool FinishSending(std::chrono::milliseconds time) override;
    bool ShowSetupDialog(QWidget* parent) override;

    PageMetrics metrics;
    // The message Open or Print fails with, while set.
    std::optional<std::string> openFailure;
    std::optional<std::string> printFailure;
    // What the set-up dialog does: confirm with these metrics for the next open, or cancel.
    std::optional<PageMetrics> setupChoice;
    // Print records the page and says it is still being sent, which it is until `sending` is
    // cleared.
    bool sendSlowly = false;
    bool sending = false;

    int opens = 0;
    int setupDialogs = 0;
    int finishes = 0;
    std::vector<RecordedPage> printed;
};

}  // namespace platform
