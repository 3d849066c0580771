/*
 * Checks how ClassifyLine takes one line apart into its form, key, value and value flag. A single
 * test body runs over the table and compares all four fields, so a row also states what stays
 * empty for its form. The rows cover the order of the decisions as well: comment mark, trimming,
 * EXIT, then the split into key and value.
 */
#include <gtest/gtest.h>

#include <string>

#include "scriptfile/ScriptLine.h"

using namespace std::string_literals;

namespace {

struct LineRow {
    const char* name;
    std::string line;
    LineForm form;
    // The key as it should come out, with its ASCII letters already upper-cased.
    std::string key;
    std::string value;
    // Tells "MSG=" from "START": both have an empty value, but only the first has a value mark.
    bool hasValue;
};

class LineForms : public testing::TestWithParam<LineRow> {};

TEST_P(LineForms, AreToldApart)
{
    const LineRow& row = GetParam();
    const ScriptLine line = ClassifyLine(row.line);
    EXPECT_EQ(line.form, row.form);
    EXPECT_EQ(line.key, row.key);
    EXPECT_EQ(line.value, row.value);
    EXPECT_EQ(line.hasValue, row.hasValue);
}

// 101 bytes, with b as the 100th and c as the 101st: the cut has to keep the b and drop the c, so
// being off by one either way shows.
const std::string kLongValue = std::string(99, 'a') + "bc";

// A # makes a comment only as the very first byte, before trimming. Trimming touches just the two
// ends of the line, so "N1 = 5" keeps the blanks around its mark: key "N1 ", value " 5". A mark in
// first place does not split, which leaves "=5" as the key. EXIT is matched before upper-casing,
// so "exit" is a command. The literal is broken after \x1F because the E of EXIT would be read as
// a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, LineForms,
    testing::Values(
        LineRow{"Empty", "", LineForm::Empty, "", "", false},
        LineRow{"Comment", "#N1=5", LineForm::Comment, "", "", false},
        LineRow{"CommentMarkOnly", "#", LineForm::Comment, "", "", false},
        LineRow{"IndentedHashIsCommand", "  #N1=5", LineForm::Command, "#N1", "5", true},
        LineRow{"BlanksAreNotEmpty", "   ", LineForm::Command, "", "", false},
        LineRow{"ExitTrimmed", " EXIT ", LineForm::End, "", "", false},
        LineRow{"ExitTrimmedOfControlBytes",
                "\0\t\x1F"
                "EXIT\r\n"s,
                LineForm::End, "", "", false},
        LineRow{"LowerExitIsCommand", "exit", LineForm::Command, "EXIT", "", false},
        LineRow{"ExitWithValueIsCommand", "EXIT=1", LineForm::Command, "EXIT", "1", true},
        LineRow{"StartWithoutValue", "  Start", LineForm::Command, "START", "", false},
        LineRow{"BlankBeforeMarkStaysInKey", "N1 = 5", LineForm::Command, "N1 ", " 5", true},
        LineRow{"BlankAfterMarkStaysInValue", "N1= 5", LineForm::Command, "N1", " 5", true},
        LineRow{"MarkFirstIsAllKey", "=5", LineForm::Command, "=5", "", false},
        LineRow{"EmptyValue", "MSG=", LineForm::Command, "MSG", "", true},
        LineRow{"SplitAtFirstMark", "msg=a=B", LineForm::Command, "MSG", "a=B", true},
        LineRow{"ValueKeepsCase", "limit=auto", LineForm::Command, "LIMIT", "auto", true},
        LineRow{"ValueTrimmedAtLineEnd", "MSG=a b \t", LineForm::Command, "MSG", "a b", true},
        LineRow{"ValueCutAfter100Bytes", "MSG=" + kLongValue, LineForm::Command, "MSG",
                kLongValue.substr(0, 100), true},
        LineRow{"ValueOf100BytesKept", "MSG=" + kLongValue.substr(0, 100), LineForm::Command, "MSG",
                kLongValue.substr(0, 100), true},
        LineRow{"LineFeedStaysInValue", "N1=120\nN2=45", LineForm::Command, "N1", "120\nN2=45",
                true},
        // Only ASCII letters are upper-cased, byte by byte, even the second byte of a Shift-JIS
        // pair.
        LineRow{"UpperCasingKeepsOtherBytes", "\xE4x\x82\x61\xFF=v", LineForm::Command,
                "\xE4X\x82\x41\xFF", "v", true},
        // The Shift-JIS ideographic blank and DEL are no blanks.
        LineRow{"IdeographicBlankNotTrimmed", "\x81\x40n1=5\x81\x40", LineForm::Command,
                "\x81\x40N1", "5\x81\x40", true},
        LineRow{"DeleteNotTrimmed", "\x7FN1=5\x7F", LineForm::Command, "\x7FN1", "5\x7F", true},
        LineRow{"ByteOrderMarkStaysInKey", "\xEF\xBB\xBFN1=5", LineForm::Command, "\xEF\xBB\xBFN1",
                "5", true}),
    [](const testing::TestParamInfo<LineRow>& info) { return std::string(info.param.name); });

}  // namespace
