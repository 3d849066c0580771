// The print controls of the control window, clicked as a user clicks them, on the private CUPS
// server's default queue.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "CupsServer.h"
#include "platform/printer/PrinterSystem.h"
#include "support/ProgramFixture.h"

namespace {

// Runs the control window against the private server's print system. The server connection is
// shared by the whole suite, while the list of files already printed is taken afresh for each
// test.
class ControlWindowPrint : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        server = cups::Connect();
        ProgramFixture::SetUpTestSuite();
    }

    void SetUp() override
    {
        cups::RequireServer(server);
        // A skip or fatal failure raised inside RequireServer only returns from that call, so
        // SetUp has to stop here itself.
        if (IsSkipped() || HasFatalFailure()) return;
        ProgramFixture::SetUp();
        print::UsePrinter(std::make_unique<platform::Printer>(platform::MakeSystemPrintDevice()));
        // Jobs left from an earlier test must be finished before the snapshot, or their files
        // would later count as new.
        ASSERT_TRUE(cups::WaitUntilPrinted());
        before = cups::PrintedFiles(server.plain);
    }

    static cups::Server server;
    QStringList before;
};

cups::Server ControlWindowPrint::server;

TEST_F(ControlWindowPrint, PrintModePrintAndUncheck)
{
    QTest::mouseClick(SetForm1->PrintCB, Qt::LeftButton);
    EXPECT_TRUE(SetForm1->PrintCB->Checked());
    EXPECT_TRUE(DrawState.PrintMode);
    EXPECT_TRUE(SetForm1->Button1->isEnabled());
    EXPECT_FALSE(SetForm1->Button2->isEnabled());

    ASSERT_TRUE(RunFigure());
    QTest::mouseClick(SetForm1->Button1, Qt::LeftButton);
    EXPECT_TRUE(DrawState.PrintMode);
    // The new page is empty and discarded.
    QTest::mouseClick(SetForm1->PrintCB, Qt::LeftButton);
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_FALSE(SetForm1->Button1->isEnabled());
    EXPECT_TRUE(SetForm1->Button2->isEnabled());
    EXPECT_TRUE(errors.empty());

    ASSERT_TRUE(cups::WaitUntilPrinted());
    QStringList files = cups::PrintedFiles(server.plain);
    // What remains is this test's own output: one file, since unchecking print mode must not send
    // the empty page.
    for (const QString& file : before) files.removeAll(file);
    ASSERT_EQ(files.size(), 1);
    // The default figure reaches 121 + 50 pixels from the centre; its pen is 1 point wide.
    const QRect ink = cups::InkBox(cups::Rasterise(files[0]));
    const QPointF centre = cups::PrintableCentre(server.plain);
    constexpr double kPx = cups::kRasterDpi / 72.0;
    // 121 + 50 = 171 points on each side of the centre, plus half the pen's width at both ends,
    // makes 343 points, scaled to raster pixels.
    EXPECT_NEAR(ink.width(), (2 * 171 + 1) * kPx, 3.0);
    EXPECT_NEAR(ink.height(), (2 * 171 + 1) * kPx, 3.0);
    // QRect's right edge is the last pixel inside, hence the + 1: pixels 10 to 19 have their
    // middle at 15.
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, centre.x(), 1.5);
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, centre.y(), 1.5);
}

TEST_F(ControlWindowPrint, SetUpDialogSpeaksJapanese)
{
    QString title, cancel;
    QStringList buttons;
    // The click below returns only once the modal dialog closes, so the timer is queued first and
    // fires in the dialog's own event loop. The captions are copied out there and checked after
    // the click, and reject() is what lets the click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        dialog->reject();
    });
    QTest::mouseClick(SetForm1->Button2, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("印刷"));
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("プロパティ(&R)")))
        << buttons.join(' ').toStdString();
    EXPECT_TRUE(errors.empty());
}

}  // namespace
