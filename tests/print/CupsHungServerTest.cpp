// A print server that hangs (cupsd stopped) never holds the window thread: each call into the
// print system gives up after its deadline with the program's message, and the page stays for a
// retry once the server answers again. Without the deadline these tests would hang.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "CupsPrintFixture.h"
#include "platform/widgets/ErrorBox.h"
#include "support/EventLoop.h"

namespace {

// Shorter than the program's, yet long enough for an answering server on a loaded machine.
constexpr std::chrono::milliseconds kDeadline{3000};
constexpr char kNoDefaultPrinter[] = "ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません";
constexpr char kInvalidPrinter[] = "選択したﾌﾟﾘﾝﾀは有効ではありません";

class CupsHungServer : public CupsPrint {
protected:
    void SetUp() override
    {
        CupsPrint::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        print::UsePrinter(
            std::make_unique<platform::Printer>(platform::MakeSystemPrintDevice(kDeadline)));
        platform::SetErrorBoxSink(
            [this](const QString&, const QString& text) { errors.push_back(text); });
    }
    void TearDown() override { platform::SetErrorBoxSink(nullptr); }

    std::vector<QString> errors;
};

TEST_F(CupsHungServer, BeginAndSetUpDialogGiveUpAsWithoutPrinter)
{
    {
        const cups::HungServer hung(server);
        ASSERT_TRUE(hung.Stopped());
        ExpectFailure([] { print::PrintModeOn(); }, kNoDefaultPrinter);
        EXPECT_FALSE(DrawState.PrintMode);
        // The call given up on is still waiting: the next one waits for it within its own time.
        ExpectFailure([] { print::ShowPrinterSetup(nullptr); }, kNoDefaultPrinter);
    }
    print::PrintModeOn();
    EXPECT_TRUE(DrawState.PrintMode);
    DrawCircle();
    DrawMarker();
    print::PrintPage();
    print::PrintModeOff();
    ExpectOnePageWithCircleAndMarker(server.plain);
}

TEST_F(CupsHungServer, PrintAndReleaseGiveUpAndKeepThePage)
{
    print::PrintModeOn();
    DrawCircle();
    {
        const cups::HungServer hung(server);
        ASSERT_TRUE(hung.Stopped());
        ExpectFailure([] { print::PrintPage(); }, kInvalidPrinter);
        EXPECT_TRUE(DrawState.PrintMode);
        // Program end's release goes the same way, to the error box.
        print::ReleasePrinter();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], QString(kInvalidPrinter) + ".");
        EXPECT_TRUE(DrawState.PrintMode);
    }
    DrawMarker();
    print::PrintPage();
    print::PrintModeOff();
    ExpectOnePageWithCircleAndMarker(server.plain,
                                     "the page printed once, after the server came back");
}

// Stops cupsd (SIGSTOP) the moment the print system begins writing a job's PDF in `folder` (its
// TMPDIR), which it does once the job has been taken, before the page is painted and handed to
// the server; the server goes on when this goes. The PPDs fetched there before are no PDFs.
class ServerStoppedAtTheJob {
public:
    ServerStoppedAtTheJob(pid_t server, const QString& folder)
        : server_(server), folder_(folder), watch_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (watch_ < 0 ||
            inotify_add_watch(watch_, QFile::encodeName(folder).constData(), IN_MODIFY) < 0)
            return;
        watcher_ = std::thread([this] {
            while (!done_ && !JobBegun()) {
                pollfd ready{watch_, POLLIN, 0};
                poll(&ready, 1, 10);
            }
            if (!done_ && kill(server_, SIGSTOP) == 0) stopped_ = true;
        });
    }
    ~ServerStoppedAtTheJob()
    {
        done_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (stopped_) kill(server_, SIGCONT);
        if (watch_ >= 0) close(watch_);
    }
    ServerStoppedAtTheJob(const ServerStoppedAtTheJob&) = delete;
    ServerStoppedAtTheJob& operator=(const ServerStoppedAtTheJob&) = delete;
    bool Stopped() const { return stopped_; }

private:
    bool JobBegun() const
    {
        alignas(inotify_event) char events[4096];
        const ssize_t size = read(watch_, events, sizeof events);
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            QFile file(folder_ + '/' + QFile::decodeName(event->name));
            if (event->len > 0 && file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF")
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        return false;
    }

    pid_t server_;
    QString folder_;
    int watch_;
    std::atomic<bool> done_{false}, stopped_{false};
    std::thread watcher_;
};

// A long page the print system took while the server still answered, and then hangs on: it is
// still being sent after the deadline, which is no failure. Printing again meanwhile sends nothing
// and keeps the new page; once the first page is out, the new one prints, and each came out once.
TEST_F(CupsHungServer, PageTakenBeforeTheServerHangsIsSentOnceAndNotGivenUp)
{
    QTemporaryDir jobs;
    ASSERT_TRUE(jobs.isValid());
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(jobs.path()));
    print::PrintModeOn();
    for (int i = 0; i < 50; ++i) DrawCircle();  // a page that takes a while to paint
    DrawMarker();
    {
        const ServerStoppedAtTheJob hung(server.pid, jobs.path());
        print::PrintPage();
        EXPECT_TRUE(hung.Stopped());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], platform::ErrorBoxText(QString::fromUtf8(print::kSendingNotice)));
        EXPECT_TRUE(DrawState.PrintMode);
        DrawMarker();  // on the new page
        ExpectFailure([] { print::PrintPage(); }, platform::kStillSendingMessage);
        ExpectFailure([] { print::ShowPrinterSetup(nullptr); }, platform::kStillSendingMessage);
    }
    bool printed = false;
    RunEventsUntil([&printed] {
        try {
            if (!printed) print::PrintPage();
            printed = true;
        } catch (const platform::PrinterError&) {
            // still sending the first
        }
        return printed;
    });
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    ASSERT_TRUE(printed);
    print::PrintModeOff();
    const QStringList files = NewFiles(server.plain);
    ASSERT_EQ(files.size(), 2);
    ExpectCircleAndMarker(files[0], cups::PrintableCentre(server.plain));
    const QRect ink = cups::InkBox(cups::Rasterise(files[1]));
    EXPECT_NEAR(ink.height(), (100 + kLineWidth) * kPx, 2.0) << "the marker alone";
}

}  // namespace
