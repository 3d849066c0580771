#pragma once

// The private CUPS server that the tests' fixture (cups/start-cups) started, and what the tests
// do with it: connect, change its queues, wait until they have printed, read the printed pages.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace cups {

// A queue and the printable area its PPD gives A4 (595 x 842 pt), as margins in points.
struct Queue {
    QString name;
    QString outDir;
    double left, top, right, bottom;
};

struct Server {
    bool ready = false;
    bool unavailable = false;  // this machine cannot run cupsd
    QString reason;            // why not ready
    Queue plain, margins, spare, dpi600;
    QString ppd;     // the PPD of the plain and spare queues
    pid_t pid = -1;  // of cupsd
};

// Reads what the fixture recorded and points this process's CUPS clients at the server. Must
// run before anything asks CUPS for printers.
Server Connect();

// Skips the test when this machine cannot run cupsd, and fails it when the fixture did not run;
// the caller returns when the test is skipped or failed.
void RequireServer(const Server& server);

// Runs a CUPS tool with these arguments; false when it fails.
bool Run(const QString& program, const QStringList& arguments);
// Waits until no job of the server is pending or printing; false after 20 s.
bool WaitUntilPrinted();
QStringList PrintedFiles(const Queue& queue);

inline constexpr int kRasterDpi = 144;  // two pixels a point
// The page rasterised in grey at kRasterDpi; a null image when that fails.
QImage Rasterise(const QString& pdf);
bool Inked(const QImage& page, int x, int y);
// The smallest rectangle holding every inked pixel; empty for a blank page.
QRect InkBox(const QImage& page);
// How many inked pixels follow one another from `from` in the direction `step`.
int InkRun(const QImage& page, QPoint from, QPoint step);

// The printed page rasterised in grey at `dpi` without smoothing, only the area `crop` (in pixels
// at that resolution); a null image when that fails.
QImage RasteriseArea(const QString& pdf, int dpi, QRect crop);

// Stops cupsd (SIGSTOP) for as long as it lives: the server hangs, as a hung print server does,
// without closing its socket. Resumes it (SIGCONT) when it goes.
class HungServer {
public:
    explicit HungServer(const Server& server);
    ~HungServer();
    HungServer(const HungServer&) = delete;
    HungServer& operator=(const HungServer&) = delete;
    bool Stopped() const { return stopped_; }

private:
    pid_t pid_;
    bool stopped_;
};

// The centre of the queue's printable area on the raster.
QPointF PrintableCentre(const Queue& queue);

}  // namespace cups
