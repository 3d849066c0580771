#pragma once

// A print device for tests: it opens with the metrics it is given, keeps every printed page,
// and fails where a test tells it to.

#include <optional>
#include <string>
#include <vector>

#include "Printer.h"

namespace platform {

class PrinterRecorder : public PrintDevice {
public:
    explicit PrinterRecorder(PageMetrics metrics) : metrics(metrics) {}

    PageMetrics Open() override;
    void Print(const Page& page) override;
    bool ShowSetupDialog(QWidget* parent) override;

    PageMetrics metrics;
    // The message Open or Print fails with, while set.
    std::optional<std::string> openFailure;
    std::optional<std::string> printFailure;
    // What the set-up dialog does: confirm with these metrics for the next open, or cancel.
    std::optional<PageMetrics> setupChoice;

    int opens = 0;
    int setupDialogs = 0;
    std::vector<Page> printed;
};

}  // namespace platform
