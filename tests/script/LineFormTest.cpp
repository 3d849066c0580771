// Each line form run through the real worker, with the controls and the drawing state it leaves.
// The fixture starts from a 120-tooth fixed gear and a 60-tooth moving gear inside it (1 turn).

#include "engine/Geometry.h"
#include "support/ScriptFixture.h"

namespace {

struct Outcome {
    int n1 = 120;
    int n2 = 60;
    int penPos = 50;
    int angle1 = 0;
    QString lineWidthText = "1";
    double lineWidth = 1.0;
    bool autoLimit = true;
    QString revolutionsText = "1";
    double revolutions = 1.0;
    int gradIndex = 0;
    bool endColorShown = false;
    int gradMode = 0;
    int runs = 0;
};

struct LineCase {
    const char* name;
    std::string_view bytes;
    Outcome expect;
};

// PENPOS=77 after a line shows whether the script went on after it.
const LineCase kLineCases[] = {
    {"EmptyLine", "\r\nPENPOS=77", {.penPos = 77}},
    {"CommentInColumnOne", "#N1=5\r\nPENPOS=77", {.penPos = 77}},
    {"HashAfterBlanksNamesNoCommand", "  #N1=5\r\nPENPOS=77", {.penPos = 77}},
    {"ExitTrimmed", " EXIT \r\nPENPOS=77", {}},
    {"ExitLowerCaseIsNoCommand", "exit\r\nPENPOS=77", {.penPos = 77}},
    {"ExitWithValueIsNoCommand", "EXIT=1\r\nPENPOS=77", {.penPos = 77}},
    {"StartLowerCase", "start\r\nPENPOS=77", {.penPos = 77, .runs = 1}},
    {"StartIndented", "  Start\r\nPENPOS=77", {.penPos = 77, .runs = 1}},
    {"StartIgnoresItsValue", "START=3\r\nPENPOS=77", {.penPos = 77, .runs = 1}},
    {"BlankBeforeEqualsIsNoCommand", "N1 = 5", {}},
    {"BlankAfterEqualsIsSkipped", "N1= 5", {.n1 = 5, .revolutionsText = "12", .revolutions = 12}},
    {"ReadingStopsAtTheBlank", "N1=5 #note", {.n1 = 5, .revolutionsText = "12", .revolutions = 12}},
    {"Hexadecimal", "N1=$1F", {.n1 = 31, .revolutionsText = "60", .revolutions = 60}},
    {"KeysCompareWhole", "N10=5", {}},
    {"ClampedToMaximum", "N1=500", {.n1 = 300}},
    {"ClampedToMinimum", "N1=0", {.n1 = 1, .revolutionsText = "60", .revolutions = 60}},
    {"EmptyValueReadsZero", "N1=", {.n1 = 1, .revolutionsText = "60", .revolutions = 60}},
    {"SignLostAtStrayByte", "ANG1=-30x", {.angle1 = 30}},
    {"LineWidthTwoDecimals", "PENW=1.257", {.lineWidthText = "1.26", .lineWidth = 1.26}},
    {"LineWidthLetters", "PENW=abc", {.lineWidthText = "0.00", .lineWidth = 0.0}},
    {"LineWidthStrayByte", "PENW=1.5x", {.lineWidthText = "15.00", .lineWidth = 15.0}},
    {"LimitAutoAnyCase", "LIMIT=2\r\nLIMIT=auto", {}},
    {"LimitNumber", "LIMIT=10", {.autoLimit = false, .revolutionsText = "10", .revolutions = 10}},
    {"LimitBlankAutoIsANumber",
     "LIMIT= AUTO",
     {.autoLimit = false, .revolutionsText = " AUTO", .revolutions = 0}},
    {"GradationOutsideTheList", "GRAD=5", {.gradIndex = -1, .endColorShown = true, .gradMode = 5}},
    {"ByteOrderMarkSpoilsTheFirstKey", "\xEF\xBB\xBFN1=5\r\nPENPOS=77", {.penPos = 77}},
    {"LineFeedsStayInTheLine",
     "N1=5\nN2=45\nSTART",
     {.n1 = 5, .revolutionsText = "12", .revolutions = 12}},
    {"CtrlZEndsTheFile",
     "N1=5\r\n\x1APENPOS=77\r\n",
     {.n1 = 5, .revolutionsText = "12", .revolutions = 12}},
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LineForm : public ScriptFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineForm, LeavesTheControlsAndState)
{
    const Outcome& expect = GetParam().expect;
    ASSERT_TRUE(RunScriptFile(GetParam().bytes));

    EXPECT_EQ(SetForm1->Hasu1->Position(), expect.n1);
    EXPECT_EQ(DrawState.FixedTeeth, expect.n1);
    EXPECT_EQ(SetForm1->Hasu2->Position(), expect.n2);
    EXPECT_EQ(SetForm1->PenPos->Position(), expect.penPos);
    EXPECT_EQ(DrawState.PenDistance, expect.penPos);
    EXPECT_EQ(SetForm1->StartAngle1->Position(), expect.angle1);
    EXPECT_EQ(DrawState.GearStartAngle, DegreesToRadians(expect.angle1));
    EXPECT_EQ(SetForm1->Edit4->Text(), expect.lineWidthText);
    EXPECT_EQ(DrawState.LineWidth, expect.lineWidth);
    EXPECT_EQ(SetForm1->AutoLimit->Checked(), expect.autoLimit);
    EXPECT_EQ(SetForm1->DrawRange->isEnabled(), !expect.autoLimit);
    EXPECT_EQ(SetForm1->DrawRange->Text(), expect.revolutionsText);
    EXPECT_EQ(DrawState.DrawLimit, TurnsToRadians(expect.revolutions));
    EXPECT_EQ(SetForm1->GradModeList->ItemIndex(), expect.gradIndex);
    EXPECT_EQ(!SetForm1->Panel2->isHidden(), expect.endColorShown);
    EXPECT_EQ(DrawState.GradMode, expect.gradMode);

    // One pass at the start and one after every run; the picture shows whether anything was drawn.
    EXPECT_EQ(static_cast<int>(passes.size()), expect.runs + 1);
    EXPECT_EQ(DrawingBitmap->Image() == Plain(qRgb(255, 255, 255)), expect.runs == 0);
    // Every case ends the script: the worker waits, the file is closed, nothing was reported.
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
    EXPECT_TRUE(errors.empty());
    // The pass left a fresh step; the one step after the end drew nothing and advanced by it.
    EXPECT_EQ(DrawState.StepSize, ComputeStepSize());
    EXPECT_EQ(DrawState.TurnAngle, DrawState.StepSize);
}

INSTANTIATE_TEST_SUITE_P(Script, LineForm, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
