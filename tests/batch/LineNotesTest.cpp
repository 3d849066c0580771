// What --verbose says about single lines: each kind of line not understood; nothing about lines
// that are fine, nor about what a hint already says.

#include <gtest/gtest.h>

#include <string>

#include "batch/LineNotes.h"

namespace {

struct NoteCase {
    const char* name;
    std::string bytes;
    Obeyed obeyed;
    std::int64_t number;
    const char* note;  // a part of the note expected; empty: no note
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

class VerboseNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(VerboseNote, SaysWhatIsWrong)
{
    const NoteCase& c = GetParam();
    const auto note = LineNote(c.bytes, ClassifyLine(c.bytes), c.obeyed, c.number);
    if (!*c.note) {
        EXPECT_FALSE(note) << *note;
        return;
    }
    ASSERT_TRUE(note);
    EXPECT_NE(note->find(c.note), std::string::npos) << *note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerboseNote,
    ::testing::Values(
        NoteCase{"Command", "N1=5", Obeyed::Done, 1, ""},
        NoteCase{"Forbidden", "SAVE=a.png", Obeyed::Forbidden, 2, ""},
        NoteCase{"UnknownKey", "COLOUR1=5", Obeyed::UnknownKey, 2, "「COLOUR1」"},
        NoteCase{"LowerCaseExit", "exit", Obeyed::UnknownKey, 2, "EXIT"},
        NoteCase{"ExitWithValue", "EXIT=1", Obeyed::UnknownKey, 2, "EXIT"},
        NoteCase{"BlankBeforeMark", "N1 = 5", Obeyed::UnknownKey, 2, "= の前に空白"},
        NoteCase{"IndentedComment", "  #N1=5", Obeyed::UnknownKey, 2, "最初の桁"},
        NoteCase{"ValueMissing", "N1", Obeyed::ValueMissing, 2, "「N1」には = と値"},
        NoteCase{"ResumeState", "RESUME=x", Obeyed::ValueNotUnderstood, 2, "「RESUME」"},
        // The mark's hint says why the first key is no command; on a later line it is a key.
        NoteCase{"ByteOrderMarkOnTheFirstLine", "\xEF\xBB\xBFN1=5", Obeyed::UnknownKey, 1, ""},
        NoteCase{"ByteOrderMarkLater", "\xEF\xBB\xBFN1=5", Obeyed::UnknownKey, 2,
                 "というコマンドはありません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineNotes, LongKeyIsCut)
{
    const std::string line(500, 'K');
    const auto note = LineNote(line, ClassifyLine(line), Obeyed::UnknownKey, 2);
    ASSERT_TRUE(note);
    EXPECT_LT(note->size(), 120u);
}

}  // namespace
