// A print server that hangs (cupsd stopped) never holds the window thread: each call into the
// print system gives up after its deadline with the designed message, and the page stays for a
// retry once the server answers again. Without the deadline these tests would hang.

#include <QString>
#include <chrono>
#include <vector>

#include "CupsPrintFixture.h"
#include "ErrorBox.h"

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

}  // namespace
