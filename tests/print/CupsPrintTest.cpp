// Print mode on real CUPS queues of the private server: pages come out as PDF files, which are
// rasterised and measured.

#include <QLineEdit>
#include <QTemporaryDir>

#include "CupsPrintFixture.h"

namespace {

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

    ExpectOnePageWithCircleAndMarker(server.plain);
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

    ExpectOnePageWithCircleAndMarker(server.plain);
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
    ExpectFailure([] { print::PrintModeOn(); }, "選択したﾌﾟﾘﾝﾀは有効ではありません");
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

    ExpectOnePageWithCircleAndMarker(server.spare);
}

}  // namespace
