#pragma once

// The printer: one document at a time, one page per document, a pen and lines in device pixels.
// The page is recorded while its document is open and handed to the device only when it is
// printed, since a QPrinter job on Linux prints once painting has begun, abort or not: aborting
// simply drops the recording.

#include <QPoint>
#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "platform/graphics/Color.h"
#include "platform/graphics/StrokeList.h"

class QWidget;

namespace platform {

inline constexpr char kNoDefaultPrinterMessage[] = "ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません";
inline constexpr char kInvalidPrinterMessage[] = "選択したﾌﾟﾘﾝﾀは有効ではありません";
// A page the print system took, being sent still, and the printer asked for again meanwhile.
inline constexpr char kStillSendingMessage[] =
    "前のﾍﾟｰｼﾞをまだﾌﾟﾘﾝﾀに送っています。送り終わってからもう一度どうぞ";
// A page that was being sent, found not to have printed.
inline constexpr char kUnsentMessage[] = "送っていたﾍﾟｰｼﾞは印刷できませんでした";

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

// What became of a page handed to the printer.
enum class PrintResult {
    Printed,
    Sending,  // the print system took it and is still sending it
};

// Where pages go: the system's printers, or a recorder in tests.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    // Checks the current printer and readies it; throws PrinterError when it cannot be used.
    virtual PageMetrics Open() = 0;
    // Prints one page as one job, keeping the page while it is being sent; throws PrinterError
    // when it cannot.
    virtual PrintResult Print(std::shared_ptr<const Page> page) = 0;
    // True while a page it took is still being sent. Throws PrinterError, once, when such a page
    // turned out not to print after all.
    virtual bool Sending() = 0;
    // Waits until no page is being sent, for at most `time`; false when one still is.
    virtual bool FinishSending(std::chrono::milliseconds time) = 0;
    // The modal set-up dialog; true when the user confirmed a choice.
    virtual bool ShowSetupDialog(QWidget* parent) = 0;
};

// What printing a page came to, for the user to be told.
struct PrintReport {
    bool sending = false;  // the page is still being sent
    bool cut = false;      // the page reached its bound: the lines after it are not on it
};

class Printer {
public:
    // Like the figure record: 33.5 million segments of one pen, and no more. Beyond the bound the
    // page keeps what it holds, and prints so.
    static constexpr std::size_t kMaxPageBytes = std::size_t{256} << 20;

    explicit Printer(std::unique_ptr<PrintDevice> device, std::size_t maxPageBytes = kMaxPageBytes);

    bool Printing() const { return open_; }
    // Opens the printer on the first begin and after a new choice in the set-up dialog; the
    // begins in between reuse it and cannot fail. The new page is empty.
    void BeginDoc();
    // Prints the page and closes the document. When printing fails the document stays open
    // with its page, so nothing is lost and it can be printed again; so it does while the page
    // before is still being sent (kStillSendingMessage), which is never sent twice.
    PrintReport EndDoc();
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

    // Waits until no page is being sent, for at most `time`; false when one still is.
    bool FinishSending(std::chrono::milliseconds time) { return device_->FinishSending(time); }

    void ShowSetupDialog(QWidget* parent);
    // Program end: an open document is ended, so its page prints, and a page being sent is waited
    // for, up to kReleaseWait, so the process does not end in the middle of it. `sending` says
    // that it still was.
    PrintReport Release();

    static constexpr std::chrono::seconds kReleaseWait{120};

private:
    // Throws kStillSendingMessage while a page is being sent.
    void RefuseWhileSending();

    std::unique_ptr<PrintDevice> device_;
    std::size_t maxPageBytes_;
    bool opened_ = false;
    bool open_ = false;
    PageMetrics metrics_;
    std::shared_ptr<Page> page_;
    bool cut_ = false;
    Color penColor_ = kBlack;
    int penWidth_ = 1;
    QPoint position_;
};

}  // namespace platform
