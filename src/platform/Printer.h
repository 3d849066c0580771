#pragma once

// The printer: one document at a time, one page per document, a pen and lines in device pixels.
// The page is recorded while its document is open and handed to the device only when it is
// printed, since a QPrinter job on Linux prints once painting has begun, abort or not: aborting
// simply drops the recording.

#include <QPoint>
#include <memory>
#include <stdexcept>

#include "Color.h"
#include "StrokeList.h"

class QWidget;

namespace platform {

inline constexpr char kNoDefaultPrinterMessage[] = "ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません";
inline constexpr char kInvalidPrinterMessage[] = "選択したﾌﾟﾘﾝﾀは有効ではありません";

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The printable area of the page and the vertical resolution, in device pixels.
struct PageMetrics {
    int width = 0;
    int height = 0;
    int verticalDpi = 0;
};

// The lines of a page with the pens they were drawn with; a page of a long run holds millions.
using Page = StrokeList;

// Where pages go: the system's printers, or a recorder in tests.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    // Checks the current printer and readies it; throws PrinterError when it cannot be used.
    virtual PageMetrics Open() = 0;
    // Prints one page as one job; throws PrinterError when it cannot.
    virtual void Print(const Page& page) = 0;
    // The modal set-up dialog; true when the user confirmed a choice.
    virtual bool ShowSetupDialog(QWidget* parent) = 0;
};

class Printer {
public:
    explicit Printer(std::unique_ptr<PrintDevice> device);

    bool Printing() const { return open_; }
    // Opens the printer on the first begin and after a new choice in the set-up dialog; the
    // begins in between reuse it and cannot fail. The new page is empty.
    void BeginDoc();
    // Prints the page and closes the document. When printing fails the document stays open
    // with its page, so nothing is lost and it can be printed again.
    void EndDoc();
    // Closes the document without printing anything.
    void Abort();

    // Of the printer the last successful begin opened.
    int PageWidth() const { return metrics_.width; }
    int PageHeight() const { return metrics_.height; }
    int VerticalDpi() const { return metrics_.verticalDpi; }

    void SetPenColor(Color color) { penColor_ = color; }
    // A negative width is ignored; 0 is the thinnest line the printer draws.
    void SetPenWidth(int width);
    void MoveTo(int x, int y) { position_ = QPoint(x, y); }
    // Draws on the open page only; without an open document there is no page to draw on.
    void LineTo(int x, int y);

    void ShowSetupDialog(QWidget* parent);
    // Program end: an open document is ended, so its page prints.
    void Release();

private:
    std::unique_ptr<PrintDevice> device_;
    bool opened_ = false;
    bool open_ = false;
    PageMetrics metrics_;
    Page page_;
    Color penColor_ = kBlack;
    int penWidth_ = 1;
    QPoint position_;
};

}  // namespace platform
