/*
 * Checks how LineSplitter cuts bytes into lines, in two parts. The first compares the lines of
 * each table row exactly; the second sets a bound of 16 bytes and asks only that ClassifyLine
 * reads a shortened line as it reads the whole one. Both feed the same data through MemorySource
 * and through a source of single bytes, so a splitter that loses its state between chunks fails.
 * AllLines drives the splitter, asking AtEnd before each ReadLine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptfile/LineSplitter.h"
#include "scriptfile/ScriptLine.h"

using namespace std::string_literals;

namespace {

// Hands the data out one byte at a time, so that every line end falls across chunks.
class ByteByByteSource : public ByteSource {
public:
    explicit ByteByByteSource(std::string_view data) : data_(data) {}

    std::string_view Next() override
    {
        // At the end substr gives an empty view and remove_prefix takes off nothing, so further
        // calls keep returning an empty chunk, the sign that no data is left.
        const std::string_view chunk = data_.substr(0, 1);
        data_.remove_prefix(chunk.size());
        return chunk;
    }

private:
    // Only a view: the string behind it has to outlive the source, as the test parameters do here.
    std::string_view data_;
};

// Asking AtEnd first lets data without a line give an empty vector: for "" or a leading Ctrl-Z the
// tables expect no line at all, not one empty line.
std::vector<std::string> AllLines(ByteSource& source, std::size_t bound = kMaxLineBytes)
{
    LineSplitter splitter(source, bound);
    std::vector<std::string> lines;
    while (!splitter.AtEnd()) lines.push_back(splitter.ReadLine());
    return lines;
}

struct SplitRow {
    const char* name;
    std::string data;
    std::vector<std::string> lines;
};

class Splitting : public testing::TestWithParam<SplitRow> {};

TEST_P(Splitting, FromOneChunk)
{
    MemorySource source(GetParam().data);
    EXPECT_EQ(AllLines(source), GetParam().lines);
}

TEST_P(Splitting, ByteByByte)
{
    ByteByByteSource source(GetParam().data);
    EXPECT_EQ(AllLines(source), GetParam().lines);
}

// CR ends a line and takes one LF directly after it along, so A CR CR LF CR B holds A, two empty
// lines and B. The literals are broken after \x1A because a following A, B or C would count as
// another hex digit of the escape, and the s suffix keeps the bytes after a NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    testing::Values(
        SplitRow{"EmptyData", "", {}}, SplitRow{"NoFinalLineEnd", "N1=5", {"N1=5"}},
        SplitRow{"CarriageReturns", "A\rB\r", {"A", "B"}},
        SplitRow{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        SplitRow{"LoneLineFeedsStayInLine", "A\nB\nC", {"A\nB\nC"}},
        SplitRow{"LineFeedBeforeCarriageReturn", "A\n\rB", {"A\n", "B"}},
        SplitRow{"OnlyOneLineFeedBelongsToLineEnd", "A\r\n\nB", {"A", "\nB"}},
        SplitRow{"OtherByteAfterCarriageReturn", "A\rxB", {"A", "xB"}},
        SplitRow{"EmptyLines", "A\r\r\n\rB", {"A", "", "", "B"}},
        SplitRow{"CtrlZInLine",
                 "A\r\nB\x1A"
                 "C\r\nD",
                 {"A", "B"}},
        SplitRow{"CtrlZAfterLineEnd",
                 "A\r\n\x1A"
                 "B",
                 {"A"}},
        SplitRow{"CtrlZFirst",
                 "\x1A"
                 "A\r\n",
                 {}},
        SplitRow{"NulBytesKept", "A\0B\r\n"s, {"A\0B"s}},
        SplitRow{"ByteOrderMarkKept", "\xEF\xBB\xBFN1=5\r\nN2=6", {"\xEF\xBB\xBFN1=5", "N2=6"}}),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

// Lines beyond a small bound: what the splitter gives is shorter, yet the line forms read it as
// they read the whole line.
constexpr std::size_t kBound = 16;

struct LongRow {
    const char* name;
    std::string data;  // the lines, each ended by CR LF
};

// The whole lines, as a splitter without a bound would give them.
std::vector<std::string> WholeLines(const std::string& data)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < data.size();) {
        // The data has to end in CR LF: otherwise find returns npos, end + 2 wraps round to 1 and
        // the loop goes back to the front. Lone CRs and Ctrl-Z are not looked for, so the rows
        // hold none.
        const std::size_t end = data.find("\r\n", start);
        lines.push_back(data.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ExpectSameMeaning(const std::string& kept, const std::string& whole)
{
    const ScriptLine a = ClassifyLine(kept), b = ClassifyLine(whole);
    EXPECT_EQ(a.form, b.form);
    EXPECT_EQ(a.hasValue, b.hasValue);
    EXPECT_EQ(a.value, b.value);
    // A key cut at the bound stays longer than any command's.
    if (a.key != b.key) {
        // For a key of 40 times k, the kept line needs at least 15 of them, and the first 15 bytes
        // must agree.
        EXPECT_GE(a.key.size(), kBound - 1);
        EXPECT_EQ(a.key.substr(0, kBound - 1), b.key.substr(0, kBound - 1));
    }
    // A short line may come back whole; for a longer one the limit is the bound, a full value and
    // two bytes, which proves that the rest was dropped.
    EXPECT_LE(kept.size(), std::max(whole.size(), kBound + kMaxValueBytes + 2));
}

class LongLine : public testing::TestWithParam<LongRow> {};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the row as
// the raw bytes of the struct.
void PrintTo(const LongRow& row, std::ostream* out) { *out << row.name; }

TEST_P(LongLine, KeepsItsMeaningInBothChunkings)
{
    const std::vector<std::string> whole = WholeLines(GetParam().data);
    MemorySource memory(GetParam().data);
    ByteByByteSource bytes(GetParam().data);
    // The list type is spelled out because the two addresses have different types, from which a
    // bare braced list could not be deduced.
    for (ByteSource* source : std::initializer_list<ByteSource*>{&memory, &bytes}) {
        const std::vector<std::string> lines = AllLines(*source, kBound);
        // Leaves the test on a mismatch, since the loop below indexes both vectors with one
        // counter.
        ASSERT_EQ(lines.size(), whole.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameMeaning(lines[i], whole[i]);
        }
    }
}

// The count must not be negative: the cast would turn it into a huge size.
std::string Times(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

// Rows come in contrasts that a plain cut at 16 bytes would confuse. EXIT with 40 blanks ends the
// script, but with an x after them it is a command; cut to EXIT and 12 blanks, both would read as
// the end.
INSTANTIATE_TEST_SUITE_P(
    Table, LongLine,
    testing::Values(
        LongRow{"ExitThenBlanks", "EXIT" + Times(40, ' ') + "\r\n"},
        LongRow{"ExitThenBlanksThenMore", "EXIT" + Times(40, ' ') + "x\r\n"},
        LongRow{"BlanksThenCommand", Times(40, '\0') + "N1=5\r\n" + Times(40, ' ') + "EXIT\r\n"},
        LongRow{"OnlyBlanks", Times(100, '\0') + "\r\n"},
        LongRow{"ValueMarkBeyondTheBound", Times(40, 'k') + "=1e400\r\n"},
        LongRow{"KeyWithBlanksBeyondTheBound", Times(20, 'k') + Times(20, ' ') + "k=5 \r\n"},
        LongRow{"NoValueMarkAtAll", Times(40, 'k') + Times(20, ' ') + "x" + Times(9, ' ') + "\r\n"},
        LongRow{"ValueAcrossTheBound", "MSG=" + Times(200, 'v') + "\r\n"},
        LongRow{"ValueThenBlanks", "N1=5" + Times(200, ' ') + "\r\n"},
        LongRow{"ValueThenBlanksThenMore",
                "N1=5" + Times(50, ' ') + "x\r\n" + "MSG=a" + Times(150, ' ') + "x\r\n"},
        LongRow{"MarkAtTheStart", Times(30, ' ') + "=" + Times(30, 'v') + "\r\n"},
        LongRow{"Comment", "#" + Times(40, 'c') + "\r\nN2=6\r\n"},
        LongRow{"BlanksInsideTheValueWindow", "PENW=" + Times(120, ' ') + "3\r\n"},
        LongRow{"ShortLinesAround", "N1=5\r\n" + Times(60, 'x') + "\r\nN2=6\r\n"}),
    [](const testing::TestParamInfo<LongRow>& info) { return std::string(info.param.name); });

// A Ctrl-Z still ends the data inside a line beyond the bound.
TEST(LongLineEnd, IsAtCtrlZ)
{
    const std::string data = Times(40, 'x') + "\x1A" + "N1=5\r\n";
    MemorySource source(data);
    LineSplitter splitter(source, kBound);
    ASSERT_FALSE(splitter.AtEnd());
    // The Ctrl-Z comes after 40 bytes, beyond the 16 of the bound, so it has to be noticed among
    // bytes that are not kept. At most 17 bytes may come back, and N1=5 must not follow as a
    // second line.
    EXPECT_LE(splitter.ReadLine().size(), kBound + 1);
    EXPECT_TRUE(splitter.AtEnd());
}

}  // namespace
