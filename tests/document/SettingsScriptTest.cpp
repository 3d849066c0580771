// The settings saved as a script: its bytes, read back by the program's own line reader, and the
// choices it makes for the revolutions and the line width.

#include "document/SettingsScript.h"
#include "numbers/NumberReading.h"
#include "scriptfile/ScriptFile.h"
#include "scriptfile/ScriptLine.h"
#include "support/ScriptFixture.h"

namespace {

using SettingsScriptFile = ScriptFixture;

TEST_F(SettingsScriptFile, SettingCommandsInOrderWithCrLfReadBackByTheReader)
{
    SetForm1->Hasu1->SetPosition(150);
    SetForm1->Hasu2->SetPosition(40);
    SetForm1->Internal->SetChecked(false);
    SetForm1->PenPos->SetPosition(33);
    SetForm1->StartAngle1->SetPosition(-20);
    SetForm1->StartAngle2->SetPosition(170);
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText("7");
    DrawState.GradMode = 2;
    DrawState.PenColor1 = 0x123456;
    DrawState.PenColor2 = 0xFEDCBA;
    DrawState.BackColor = 0x00C0FF;
    SetForm1->Edit4->SetText("2");
    SetForm1->ScrollBar1->SetPosition(12);
    SetForm1->DrawFlag1->SetChecked(false);

    const std::string script = SettingsScript();
    // ASCII only, so the same bytes in Shift-JIS; every CR followed by LF and every LF preceded
    // by CR.
    EXPECT_TRUE(std::ranges::all_of(script, [](char c) { return c > 0 && c < 0x7F; }));
    EXPECT_TRUE(script.ends_with("START\r\n"));
    for (std::size_t at = 0; at < script.size(); ++at) {
        if (script[at] != '\r' && script[at] != '\n') continue;
        EXPECT_EQ(script.substr(script[at] == '\r' ? at : at - 1, 2), "\r\n") << at;
    }

    ScriptFile file;
    ASSERT_TRUE(file.Open(WriteScript(script).toStdString()));
    std::vector<std::pair<std::string, std::string>> lines;
    while (!file.AtEnd()) {
        const ScriptLine line = ClassifyLine(file.ReadLine());
        ASSERT_EQ(line.form, LineForm::Command);
        lines.emplace_back(line.key, line.value);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"BG", "$00C0FF"}, {"CLEAR", ""},    {"N1", "150"},         {"N2", "40"},
        {"INTERNAL", "0"}, {"PENPOS", "33"}, {"ANG1", "-20"},       {"ANG2", "170"},
        {"LIMIT", "7"},    {"GRAD", "2"},    {"COLOR1", "$123456"}, {"COLOR2", "$FEDCBA"},
        {"PENW", "2.00"},  {"SPEED", "12"},  {"CIRCLE", "0"},       {"START", ""}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ReadInteger("$FEDCBA"), 0xFEDCBA);
}

TEST_F(SettingsScriptFile, AutomaticRevolutionsAreWrittenAsAuto)
{
    SetForm1->AutoLimit->SetChecked(true);
    EXPECT_NE(SettingsScript().find("\r\nLIMIT=AUTO\r\n"), std::string::npos);
}

TEST(RevolutionsText, ShortestDecimalThatReadsBackToTheSameDouble)
{
    struct Case {
        double revolutions;
        const char* text;  // nullptr: only the reading back is checked
    };
    const Case cases[] = {{10, "10"},         {2.5, "2.5"},         {0.1, "0.1"},
                          {0, "0"},           {1e300, "1e+300"},    {1e-7, "1e-07"},
                          {1.0 / 3, nullptr}, {0.1 + 0.2, nullptr}, {123456789.123456789, nullptr}};
    for (const Case& c : cases) {
        const std::string text = RevolutionsText(c.revolutions);
        EXPECT_EQ(num::Store(ReadReal(text)), c.revolutions) << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(LineWidthValue, TwoDecimalsUnlessTheyDrawAnotherPen)
{
    struct Case {
        double lineWidth;
        int penWidth;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "1.00"},
        {1.257, 1, "1.26"},
        {0.4, 1, "0.40"},
        // 1.50 would round to a pen of 2.
        {1.499, 1, "1.00"},
        {2.499, 1, "2.50"},  // 2.5 rounds to the even 2 as well
        {3.4999, 1, "3.00"},
        // A negative width keeps the pen the picture has.
        {-2, 4, "4.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(LineWidthValue(c.lineWidth, c.penWidth), c.text);
}

}  // namespace
