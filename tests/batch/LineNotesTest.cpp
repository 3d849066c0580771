// What --verbose says about single lines: each kind of line not understood, and the signs of a
// file saved with Unix line ends or in UTF-8; nothing about lines that are fine.

#include <gtest/gtest.h>

#include <string>

#include "batch/LineNotes.h"

namespace {

struct NoteCase {
    const char* name;
    std::string bytes;
    Obeyed obeyed;
    bool firstLine;
    const char* note;  // a part of the one note expected; empty: no note
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

class LineNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(LineNote, SaysWhatIsWrong)
{
    const NoteCase& c = GetParam();
    const auto notes = LineNotes(c.bytes, ClassifyLine(c.bytes), c.obeyed, c.firstLine);
    if (!*c.note) {
        EXPECT_TRUE(notes.empty()) << notes.front();
        return;
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes.front().find(c.note), std::string::npos) << notes.front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineNote,
    ::testing::Values(
        NoteCase{"Command", "N1=5", Obeyed::Done, true, ""},
        NoteCase{"Comment", "# ＵＴＦ", Obeyed::Done, false, ""},
        NoteCase{"ShiftJisMessage", "MSG=\x93\xf1\x82\xc2", Obeyed::Done, false, ""},
        NoteCase{"Forbidden", "SAVE=a.png", Obeyed::Forbidden, false, ""},
        NoteCase{"UnknownKey", "COLOUR1=5", Obeyed::UnknownKey, false, "「COLOUR1」"},
        NoteCase{"LowerCaseExit", "exit", Obeyed::UnknownKey, false, "EXIT"},
        NoteCase{"ExitWithValue", "EXIT=1", Obeyed::UnknownKey, false, "EXIT"},
        NoteCase{"BlankBeforeMark", "N1 = 5", Obeyed::UnknownKey, false, "= の前に空白"},
        NoteCase{"IndentedComment", "  #N1=5", Obeyed::UnknownKey, false, "最初の桁"},
        NoteCase{"ValueMissing", "N1", Obeyed::ValueMissing, false, "「N1」には = と値"},
        NoteCase{"ResumeState", "RESUME=x", Obeyed::ValueNotUnderstood, false, "「RESUME」"},
        NoteCase{"UnixLineEnds", "#two\nN1=5\nSTART\n", Obeyed::Done, true, "3 行"},
        NoteCase{"Utf8Message", "MSG=\xE4\xBA\x8C\xE3\x81\xA4", Obeyed::Done, false,
                 "iconv -f UTF-8 -t CP932"},
        NoteCase{"ByteOrderMark", "\xEF\xBB\xBFN1=5", Obeyed::UnknownKey, true, "BOM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineNotes, LongKeyIsCut)
{
    const std::string line(500, 'K');
    const auto notes = LineNotes(line, ClassifyLine(line), Obeyed::UnknownKey, false);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_LT(notes.front().size(), 120u);
}

}  // namespace
