/*
 * Runs CUPS command-line tools against a private print server and measures the ink on the PDFs its
 * queues write. Connect comes first: it reads the recorded setup, fills a Server and sets the
 * environment that the later tool calls inherit. A test then waits for its jobs to finish, lists a
 * queue's files and turns a page into an 8-bit grey image through pdftoppm. The ink helpers work
 * on that image, with PrintableCentre giving the matching position in raster pixels.
 */
#include "CupsServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace cups {
namespace {

constexpr double kA4Width = 595;
constexpr double kA4Height = 842;

// posix_spawn rather than QProcess: with the worker thread running, QProcess's fork makes the
// thread sanitizer end the test ("starting new threads after multi-threaded fork").
QString Output(const QString& program, const QStringList& arguments, bool* ok)
{
    *ok = false;
    std::vector<std::string> strings{program.toStdString()};
    for (const QString& argument : arguments) strings.push_back(argument.toStdString());
    // These pointers lead into the buffers of strings, so that vector must stay unchanged until
    // the spawn.
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);

    int out[2];
    // Both ends close on exec; only the copy made by dup2 onto stdout survives in the child.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the loop, or read would never report end of file.
    close(out[1]);
    QByteArray output;
    char buffer[4096];
    // Output is drained before waitpid, since a child blocked on a full pipe would never exit. An
    // interrupted read is retried.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return {};
    *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return QString::fromLocal8Bit(output);
}

}  // namespace

Server Connect()
{
    Server server;
    const QString state = qEnvironmentVariable("GEARPEN_CUPS_STATE");
    QFile file(state + "/setup");
    if (state.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        server.reason = "no CUPS fixture: run through ctest, whose fixture starts the server";
        return server;
    }
    std::map<QString, QString> values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splits at the first '=', so a value may itself contain one; lines with no '=' or an
        // empty key are skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    if (values["status"] != "ready") {
        server.unavailable = true;
        server.reason = "cupsd cannot run here: " + values["reason"];
        return server;
    }
    // The fixture's margins (cups/start-cups): none, and the A4 area "18 90 559 806".
    server.plain = {values["plain"], state + "/out-plain", 0, 0, 0, 0};
    // From 18 90 559 806 on 595 x 842: right is 595 - 559 = 36, top is 842 - 806 = 36.
    server.margins = {values["margins"], state + "/out-margins", 18, 36, 36, 90};
    server.spare = {values["spare"], state + "/out-spare", 0, 0, 0, 0};
    server.dpi600 = {values["dpi600"], state + "/out-dpi600", 0, 0, 0, 0};
    server.ppd = values["ppd"];
    QFile pid(state + "/cupsd.pid");
    if (pid.open(QIODevice::ReadOnly)) server.pid = pid.readAll().trimmed().toInt();
    qputenv("CUPS_SERVER", values["socket"].toLocal8Bit());
    // These would override the server's default printer.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    server.ready = true;
    return server;
}

void RequireServer(const Server& server)
{
    if (server.ready) return;
    if (server.unavailable) GTEST_SKIP() << server.reason.toStdString();
    FAIL() << server.reason.toStdString();
}

bool Run(const QString& program, const QStringList& arguments)
{
    bool ok = false;
    Output(program, arguments, &ok);
    return ok;
}

bool WaitUntilPrinted()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        bool ok = false;
        const QString pending = Output("lpstat", {"-W", "not-completed", "-o"}, &ok);
        // A failed lpstat can leave empty output too, so emptiness counts only together with ok.
        if (ok && pending.trimmed().isEmpty()) return true;
        QThread::msleep(50);
    }
    return false;
}

QStringList PrintedFiles(const Queue& queue)
{
    QStringList files;
    // QDir::Time lists the newest first; prepending turns that into oldest first.
    for (const QString& name : QDir(queue.outDir).entryList({"*.pdf"}, QDir::Files, QDir::Time))
        files.prepend(queue.outDir + "/" + name);
    return files;
}

QImage Rasterise(const QString& pdf)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + "/page";
    // With -singlefile the output is prefix.pgm without a page number. The image is loaded before
    // dir deletes its folder on return.
    if (!Run("pdftoppm", {"-r", QString::number(kRasterDpi), "-gray", "-singlefile", pdf, prefix}))
        return {};
    return QImage(prefix + ".pgm").convertToFormat(QImage::Format_Grayscale8);
}

QImage RasteriseArea(const QString& pdf, int dpi, QRect crop)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + "/area";
    if (!Run("pdftoppm", {"-r", QString::number(dpi), "-gray", "-aa", "no", "-aaVector", "no", "-x",
                          QString::number(crop.x()), "-y", QString::number(crop.y()), "-W",
                          QString::number(crop.width()), "-H", QString::number(crop.height()),
                          "-singlefile", pdf, prefix}))
        return {};
    return QImage(prefix + ".pgm").convertToFormat(QImage::Format_Grayscale8);
}

// The pid must be positive, because kill treats 0 and negative values as process groups or
// broadcasts.
HungServer::HungServer(const Server& server)
    : pid_(server.pid), stopped_(pid_ > 0 && kill(pid_, SIGSTOP) == 0)
{
}

HungServer::~HungServer()
{
    if (stopped_) kill(pid_, SIGCONT);
}

bool Inked(const QImage& page, int x, int y)
{
    // Outside the image nothing is inked, which is what ends InkRun at an edge.
    return page.valid(x, y) && qGray(page.pixel(x, y)) < 128;
}

QRect InkBox(const QImage& page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        // Reads one byte per pixel, so the page must be Grayscale8, as both rasterisers return it.
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 128) box |= QRect(x, y, 1, 1);
    }
    return box;
}

int InkRun(const QImage& page, QPoint from, QPoint step)
{
    int count = 0;
    for (QPoint p = from; Inked(page, p.x(), p.y()); p += step) ++count;
    return count;
}

QPointF PrintableCentre(const Queue& queue)
{
    constexpr double kPixelsPerPoint = kRasterDpi / 72.0;
    // For margins 18, 36, 36, 90 this is (18 + 541 / 2) x 2 = 577 across and (36 + 716 / 2) x 2 =
    // 788 down.
    return {(queue.left + (kA4Width - queue.left - queue.right) / 2) * kPixelsPerPoint,
            (queue.top + (kA4Height - queue.top - queue.bottom) / 2) * kPixelsPerPoint};
}

}  // namespace cups
