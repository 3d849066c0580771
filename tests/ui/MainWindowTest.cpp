/*
 * Drives the main window at two levels. The fixture cases send input to windows living in the test
 * process and read back widget state or pixels. The program-end cases build the windows, run the
 * message loop and call EndProgram in a child process, since the end of the program is the end of
 * its process. There the parent sees just the exit code and stderr, so quick-exit handlers and
 * timers queued before exec() write down what happened.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Pictures.h"
#include "support/PrinterRecorder.h"
#include "support/ProgramFixture.h"

namespace {

using MainWindow = ProgramFixture;

TEST_F(MainWindow, CaptionMenuAndAboutBox)
{
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("ポルメリカ"));
    EXPECT_EQ(MainForm->N1->title(), QStringLiteral("ファイル"));
    EXPECT_EQ(MainForm->N5->text(), QStringLiteral("バージョン情報"));
    // Queued before trigger(), which returns once the box is closed: the timer fires in the box's
    // own event loop.
    QTimer::singleShot(0, [] {
        ASSERT_EQ(QApplication::activeModalWidget(), OKBottomDlg);
        QTest::keyClick(OKBottomDlg, Qt::Key_Return);  // OK is the default button
    });
    MainForm->N5->trigger();
    EXPECT_FALSE(OKBottomDlg->isVisible());
    // Any way of closing hides the box; Accepted shows that Return reached the OK button.
    EXPECT_EQ(OKBottomDlg->result(), QDialog::Accepted);
}

TEST_F(MainWindow, ControlWindowComesBackUnchanged)
{
    SetForm1->Hasu1->SetPosition(99);
    SetForm1->close();
    EXPECT_FALSE(SetForm1->isVisible());
    MainForm->N2->trigger();
    EXPECT_TRUE(SetForm1->isVisible());
    EXPECT_EQ(SetForm1->Edit1->Text(), "99");
}

TEST_F(MainWindow, PictureIsCentredAndReCentredOnResize)
{
    // The second size shows that the offset is worked out anew after a resize, not kept from the
    // first.
    for (QSize size : {QSize(800, 700), QSize(597, 599)}) {
        MainForm->Client->setFixedSize(size);
        QApplication::processEvents();
        const QImage shown = MainForm->Client->grab().toImage();
        const QPoint at = PresentOffset(size);
        // The fixed gear's left edge, where the picture puts it.
        EXPECT_EQ(shown.pixel(at.x() + 119, at.y() + 300), qRgb(255, 0, 0)) << size.width();
        // Red at 119 beside white at 120 pins the position to the pixel: a picture one pixel too
        // far left puts white at 119, one too far right puts red at 120.
        EXPECT_EQ(shown.pixel(at.x() + 120, at.y() + 300), qRgb(255, 255, 255));
    }
}

}  // namespace

namespace {

// A recorder that reports, as the process ends, the pages the printer printed.
platform::PrinterRecorder* EndRecorder = nullptr;
// at_quick_exit takes a plain function without captures, so the recorder is reached through
// EndRecorder, which doesn't own it: the printer does, and must still hold it at exit.
void ReportPrintedPages()
{
    // Counts the lines of the first page; with no page it prints 0 rather than index an empty
    // list.
    std::fprintf(stderr, "printed %zu page(s) with %zu line(s)\n", EndRecorder->printed.size(),
                 EndRecorder->printed.empty() ? size_t{0} : EndRecorder->printed[0].size());
}

TEST(ProgramEnd, CtrlQEndsTheProgram)
{
    // This style runs the test binary afresh for the child, where a bare fork would carry over
    // just the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            print::InstallPrintMode();
            CreateWindows();
            MainForm->show();
            MainForm->activateWindow();
            if (!QTest::qWaitForWindowActive(MainForm)) std::_Exit(2);
            QTimer::singleShot(0,
                               [] { QTest::keyClick(MainForm, Qt::Key_Q, Qt::ControlModifier); });
            QTimer::singleShot(5000, [] {
                std::fprintf(stderr, "still running\n");
                // _Exit skips the quick-exit handlers, so "ended" stays unwritten and code 3 fails
                // the test.
                std::_Exit(3);
            });
            std::at_quick_exit([] { std::fprintf(stderr, "ended\n"); });
            QApplication::exec();
            EndProgram();
        },
        ::testing::ExitedWithCode(0), "ended");
}

TEST(ProgramEnd, QuittingWhileDrawingPrintsThePageAndExitsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto recorder =
                std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{4800, 6600, 600});
            EndRecorder = recorder.get();
            print::UsePrinter(std::make_unique<platform::Printer>(std::move(recorder)));
            std::at_quick_exit(ReportPrintedPages);
            print::InstallPrintMode();
            CreateWindows();
            MainForm->show();
            SetForm1->PrintCB->click();
            // DrawSpeed 0 pauses 50 ms a segment: the figure is still being drawn at the close.
            SetForm1->ScrollBar1->SetPosition(0);
            SetForm1->StartBtn->click();
            // Close while the figure is being drawn, from inside the message loop.
            QTimer::singleShot(100, [] {
                // 100 ms at 50 ms a segment is about two segments in; drawing=1 proves that the
                // worker was still running at the close.
                std::fprintf(stderr, "drawing=%d\n", !Thread1->Suspended());
                MainForm->Exit1->trigger();
            });
            QApplication::exec();
            EndProgram();
        },
        ::testing::ExitedWithCode(0),
        "drawing=1.*printed 1 page\\(s\\) with [1-9][0-9]* line\\(s\\)");
}

}  // namespace
