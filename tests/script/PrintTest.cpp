// "PRINTER" and "PRINT" on a recording printer: one page per "PRINT", nothing with print mode off,
// and a printer failure reported by the worker, which ends the script.

#include <memory>

#include "platform/printer/Printer.h"
#include "support/PrinterRecorder.h"
#include "support/ScriptFixture.h"

namespace {

class ScriptPrint : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        recorder = UseRecordingPrinter();
    }

    platform::PrinterRecorder* recorder = nullptr;
};

TEST_F(ScriptPrint, EachPrintEndsAPageAndBeginsAnEmptyOne)
{
    ASSERT_TRUE(
        RunScriptFile("PRINTER=1\r\nPRINTER=1\r\nSTART\r\nPRINT\r\n"
                      "PENPOS=20\r\nSTART\r\nPRINT=now\r\nPRINTER=0\r\n"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(recorder->opens, 1);
    // One page per run; the page begun by the last PRINT is discarded with print mode.
    ASSERT_EQ(recorder->printed.size(), 2u);
    EXPECT_FALSE(recorder->printed[0].empty());
    EXPECT_FALSE(recorder->printed[1].empty());
    EXPECT_NE(recorder->printed[0], recorder->printed[1]);
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_FALSE(SetForm1->PrintCB->Checked());
    EXPECT_FALSE(SetForm1->Button1->isEnabled());
}

TEST_F(ScriptPrint, PrintWithPrintModeOffDoesNothing)
{
    ASSERT_TRUE(RunScriptFile("START\r\nPRINT\r\nPRINT=1\r\nPENPOS=77\r\n"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(recorder->opens, 0);
    EXPECT_TRUE(recorder->printed.empty());
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
}

// The print system takes each page and is still sending it when the next PRINT comes: the script
// waits for it, prints the next page and goes on; each page is said to be on its way.
TEST_F(ScriptPrint, PrintWaitsForThePageStillBeingSent)
{
    recorder->sendSlowly = true;
    ASSERT_TRUE(
        RunScriptFile("PRINTER=1\r\nSTART\r\nPRINT\r\nPENPOS=20\r\nSTART\r\nPRINT\r\n"
                      "PENPOS=77\r\n"));
    ASSERT_EQ(recorder->printed.size(), 2u);
    EXPECT_NE(recorder->printed[0], recorder->printed[1]);
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
    const QString sending = platform::ErrorBoxText(QString::fromUtf8(print::kSendingNotice));
    ASSERT_EQ(errors.size(), 2u);
    for (const RecordedError& error : errors) EXPECT_EQ(error.text, sending);
}

struct PrinterFailure {
    const char* name;
    std::string_view bytes;
    bool failsToOpen;
    bool printModeAfter;
};

void PrintTo(const PrinterFailure& f, std::ostream* out) { *out << f.name; }

class ScriptPrinterFailure : public ScriptPrint,
                             public ::testing::WithParamInterface<PrinterFailure> {};

TEST_P(ScriptPrinterFailure, IsReportedAndEndsTheScript)
{
    const QString message = QString::fromUtf8(platform::kNoDefaultPrinterMessage);
    (GetParam().failsToOpen ? recorder->openFailure : recorder->printFailure) =
        platform::kNoDefaultPrinterMessage;
    ASSERT_TRUE(RunScriptFile(GetParam().bytes));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, platform::ErrorBoxText(message));
    EXPECT_EQ(SetForm1->PenPos->Position(), 50);
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
    EXPECT_EQ(DrawState.PrintMode, GetParam().printModeAfter);
    EXPECT_TRUE(recorder->printed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptPrinterFailure,
    ::testing::Values(PrinterFailure{"NoPrinter", "PRINTER=1\r\nPENPOS=77\r\n", true, false},
                      // The page stays open, and print mode on, for another try.
                      PrinterFailure{"PrintFails", "PRINTER=1\r\nSTART\r\nPRINT\r\nPENPOS=77\r\n",
                                     false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
