// Print mode on real CUPS queues of the private server: pages come out as PDF files, which are
// rasterised and measured.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>

#include "CupsServer.h"
#include "DrawState.h"
#include "Geometry.h"
#include "Pictures.h"
#include "PrintMode.h"
#include "PrinterSystem.h"

namespace {

constexpr double kPx = cups::kRasterDpi / 72.0;  // raster pixels a point, and a picture pixel
constexpr int kRadius = 150;                      // of the test circle, in picture pixels
constexpr double kLineWidth = 3;

class CupsPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = cups::Connect(); }

    void SetUp() override
    {
        cups::RequireServer(server);
        if (IsSkipped() || HasFatalFailure()) return;
        if (!DrawingBitmap) CreatePictures();
        print::UsePrinter(std::make_unique<platform::Printer>(platform::MakeSystemPrintDevice()));
        print::InstallPrintMode();
        DrawState.PrintMode = false;
        DrawState.DrawSpeed = 1000000;
        DrawState.SegmentCount = 0;
        DrawState.GradMode = 0;
        DrawState.PenColor1 = kBlack;
        DrawState.LineWidth = kLineWidth;
        ASSERT_TRUE(cups::WaitUntilPrinted());
        for (const cups::Queue* queue : {&server.plain, &server.margins, &server.spare})
            before[queue] = cups::PrintedFiles(*queue);
    }

    // The files the queue has printed since the test began.
    QStringList NewFiles(const cups::Queue& queue)
    {
        EXPECT_TRUE(cups::WaitUntilPrinted()) << "the queues did not drain";
        QStringList files = cups::PrintedFiles(queue);
        for (const QString& file : before[&queue]) files.removeAll(file);
        return files;
    }

    // A circle drawn as the worker draws a run: the pen at the centre of a 50-tooth gear rolling
    // round a 100-tooth one, one orbit.
    static void DrawCircle()
    {
        DrawState.FixedTeeth = 100;
        DrawState.MovingTeeth = kRadius - 100;
        DrawState.PenDistance = 0;
        DrawState.GearStartAngle = 0.0;
        DrawState.PenStartAngle = 0.0;
        DrawState.DrawLimit = TurnsToRadians(1);
        DrawState.StepSize = ComputeStepSize();
        DrawState.TurnAngle = 0.0;
        UpdatePositions();
        for (bool last = false; !last;) {
            DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
            DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
            DrawState.TurnAngle = DrawState.TurnAngle + DrawState.StepSize;
            last = DrawState.TurnAngle >= DrawState.DrawLimit;
            if (last) DrawState.TurnAngle = static_cast<double>(DrawState.DrawLimit);
            UpdatePositions();
            DrawSegment();
        }
    }

    // A line from the centre 100 pixels up the picture.
    static void DrawMarker()
    {
        DrawState.PrevPenX = 0.0;
        DrawState.PrevPenY = 0.0;
        DrawState.PenX = 0.0;
        DrawState.PenY = -100.0;
        DrawSegment();
    }

    // The circle is there, centred on the printable area, one point a picture pixel, its pen
    // kLineWidth points wide; the marker goes up from the centre.
    static void ExpectCircleAndMarker(const QString& pdf, QPointF centre)
    {
        const QImage page = cups::Rasterise(pdf);
        ASSERT_FALSE(page.isNull()) << pdf.toStdString();
        const QRect ink = cups::InkBox(page);
        const double outer = 2 * (kRadius + kLineWidth / 2) * kPx;
        EXPECT_NEAR(ink.width(), outer, 2.0);
        EXPECT_NEAR(ink.height(), outer, 2.0);
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, centre.x(), 1.5);
        EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, centre.y(), 1.5);
        const int cy = static_cast<int>(centre.y());
        const int cx = static_cast<int>(centre.x());
        EXPECT_NEAR(cups::InkRun(page, {ink.right(), cy}, {-1, 0}), kLineWidth * kPx, 1.0);
        EXPECT_NEAR(cups::InkRun(page, {ink.left(), cy}, {1, 0}), kLineWidth * kPx, 1.0);
        EXPECT_TRUE(cups::Inked(page, cx, cy - static_cast<int>(50 * kPx)));
        EXPECT_FALSE(cups::Inked(page, cx, cy + static_cast<int>(50 * kPx)));
    }

    // Answers the next set-up dialog: `choose` works on it, then OK or Cancel. Records the OK
    // button's caption.
    void AnswerSetupDialog(const std::function<void(QPrintDialog*)>& choose, bool confirm)
    {
        QTimer::singleShot(0, [this, choose, confirm] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okCaption = ok->text();
            choose(dialog);
            if (confirm)
                ok->click();
            else
                dialog->reject();
        });
    }

    static std::function<void(QPrintDialog*)> Select(const QString& printer)
    {
        return [printer](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>("printers");
            ASSERT_NE(printers, nullptr);
            const int index = printers->findText(printer);
            ASSERT_GE(index, 0) << printer.toStdString();
            printers->setCurrentIndex(index);
        };
    }

    // The page centre print mode takes for a queue, from the printable area of its A4 page.
    static void ExpectPageCentreOf(const cups::Queue& queue)
    {
        const double scale = DrawState.PrintScale;
        EXPECT_NEAR(DrawState.PageCenterX, (595 - queue.left - queue.right) / 2 * scale, 1.0);
        EXPECT_NEAR(DrawState.PageCenterY, (842 - queue.top - queue.bottom) / 2 * scale, 1.0);
    }

    static cups::Server server;
    std::map<const cups::Queue*, QStringList> before;
    QString okCaption;
};

cups::Server CupsPrint::server;

TEST_F(CupsPrint, PrintedPageHasTheFigureCentredAtOnePointAPixel)
{
    DrawMarker();  // before print mode: not on the page
    print::PrintModeOn();
    ExpectPageCentreOf(server.plain);
    DrawCircle();
    DrawMarker();
    print::PrintPage();
    EXPECT_TRUE(DrawState.PrintMode);
    print::PrintModeOff();

    const QStringList files = NewFiles(server.plain);
    ASSERT_EQ(files.size(), 1);
    ExpectCircleAndMarker(files[0], cups::PrintableCentre(server.plain));
}

TEST_F(CupsPrint, UncheckingPrintsNothing)
{
    print::PrintModeOn();
    DrawCircle();
    print::PrintModeOff();
    // A later page shows whether the discarded one ever reached the queue, which keeps order.
    print::PrintModeOn();
    DrawMarker();
    print::PrintPage();
    print::PrintModeOff();

    const QStringList files = NewFiles(server.plain);
    ASSERT_EQ(files.size(), 1);
    const QRect ink = cups::InkBox(cups::Rasterise(files[0]));
    EXPECT_NEAR(ink.height(), (100 + kLineWidth) * kPx, 2.0) << "the marker alone";
    EXPECT_NEAR(ink.width(), kLineWidth * kPx, 2.0);
}

TEST_F(CupsPrint, ReleaseAtProgramEndPrintsThePage)
{
    print::PrintModeOn();
    DrawCircle();
    DrawMarker();
    print::ReleasePrinter();

    const QStringList files = NewFiles(server.plain);
    ASSERT_EQ(files.size(), 1);
    ExpectCircleAndMarker(files[0], cups::PrintableCentre(server.plain));
}

TEST_F(CupsPrint, QueueWithAsymmetricMarginsChosenInTheSetUpDialogStillCentres)
{
    AnswerSetupDialog(Select(server.margins.name), true);
    print::ShowPrinterSetup(nullptr);
    EXPECT_EQ(okCaption, "OK");
    print::PrintModeOn();
    ExpectPageCentreOf(server.margins);
    DrawCircle();
    DrawMarker();
    print::PrintPage();
    // A line up into the top margin, 36 points high: the printer cuts it off at the margin.
    DrawState.PrevPenX = 0.0;
    DrawState.PrevPenY = 0.0;
    DrawState.PenX = 0.0;
    DrawState.PenY = -380.0;
    DrawSegment();
    print::PrintPage();
    print::PrintModeOff();

    EXPECT_TRUE(NewFiles(server.plain).empty());
    const QStringList files = NewFiles(server.margins);
    ASSERT_EQ(files.size(), 2);
    ExpectCircleAndMarker(files[0], cups::PrintableCentre(server.margins));
    const QRect ink = cups::InkBox(cups::Rasterise(files[1]));
    EXPECT_NEAR(ink.top(), server.margins.top * kPx, 1.0);
}

TEST_F(CupsPrint, CancellingTheSetUpDialogChangesNothing)
{
    AnswerSetupDialog(Select(server.margins.name), false);
    print::ShowPrinterSetup(nullptr);
    print::PrintModeOn();
    ExpectPageCentreOf(server.plain);
    print::PrintModeOff();

    // Once the printer has been opened, cancelling keeps it too, for the jobs as well.
    AnswerSetupDialog(Select(server.margins.name), false);
    print::ShowPrinterSetup(nullptr);
    print::PrintModeOn();
    ExpectPageCentreOf(server.plain);
    print::PrintPage();
    print::PrintModeOff();
    EXPECT_EQ(NewFiles(server.plain).size(), 1);
    EXPECT_TRUE(NewFiles(server.margins).empty());
}

TEST_F(CupsPrint, SetUpDialogStartsFromTheChosenPrinter)
{
    AnswerSetupDialog(Select(server.margins.name), true);
    print::ShowPrinterSetup(nullptr);
    QString shown;
    AnswerSetupDialog(
        [&shown](QPrintDialog* dialog) {
            shown = dialog->findChild<QComboBox*>("printers")->currentText();
        },
        true);
    print::ShowPrinterSetup(nullptr);
    EXPECT_EQ(shown, server.margins.name);
    print::PrintModeOn();
    ExpectPageCentreOf(server.margins);
    print::PrintPage();
    print::PrintModeOff();
    EXPECT_EQ(NewFiles(server.margins).size(), 1);
}

TEST_F(CupsPrint, PrintToFileChosenInTheSetUpDialogWritesThePdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/page.pdf";
    AnswerSetupDialog(
        [&pdf](QPrintDialog* dialog) {
            Select("Print to File (PDF)")(dialog);
            auto* name = dialog->findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(pdf);
        },
        true);
    print::ShowPrinterSetup(nullptr);
    print::PrintModeOn();
    DrawCircle();
    DrawMarker();
    print::PrintPage();
    print::PrintModeOff();

    EXPECT_TRUE(NewFiles(server.plain).empty());
    const QImage page = cups::Rasterise(pdf);
    ASSERT_FALSE(page.isNull());
    ExpectCircleAndMarker(pdf, QPointF(page.width() / 2.0, page.height() / 2.0));
}

// The spare queue is chosen, then removed under the program: the chosen printer is no longer
// valid. Printing a page onto a removed printer fails too, and keeps the page for a retry.
TEST_F(CupsPrint, RemovedPrinterIsNotValid)
{
    const QStringList add{"-p", server.spare.name, "-E", "-v", "cups-pdf:/" + server.spare.name,
                          "-P", server.ppd};
    const QStringList remove{"-x", server.spare.name};
    AnswerSetupDialog(Select(server.spare.name), true);
    print::ShowPrinterSetup(nullptr);
    ASSERT_TRUE(cups::Run("lpadmin", remove));

    DrawState.PrintScale = 1.5;
    DrawState.PageCenterX = 7;
    DrawState.PageCenterY = 9;
    try {
        print::PrintModeOn();
        ADD_FAILURE() << "no error";
    } catch (const platform::PrinterError& error) {
        EXPECT_STREQ(error.what(), "選択したﾌﾟﾘﾝﾀは有効ではありません");
    }
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_EQ(DrawState.PrintScale, 1.5);
    EXPECT_EQ(DrawState.PageCenterX, 7);
    EXPECT_EQ(DrawState.PageCenterY, 9);

    ASSERT_TRUE(cups::Run("lpadmin", add));
    print::PrintModeOn();
    DrawCircle();
    ASSERT_TRUE(cups::Run("lpadmin", remove));
    EXPECT_THROW(print::PrintPage(), platform::PrinterError);
    EXPECT_TRUE(DrawState.PrintMode);
    ASSERT_TRUE(cups::Run("lpadmin", add));
    DrawMarker();
    print::PrintPage();
    print::PrintModeOff();

    const QStringList files = NewFiles(server.spare);
    ASSERT_EQ(files.size(), 1);
    ExpectCircleAndMarker(files[0], cups::PrintableCentre(server.spare));
}

}  // namespace
