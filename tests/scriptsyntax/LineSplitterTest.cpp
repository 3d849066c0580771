/*
 * Runs a table of byte strings through a LineSplitter that is given no bound and compares the
 * resulting lines exactly. Each row goes through MemorySource and through a source of single
 * bytes; if only the second fails, the splitter has lost something between chunks, such as a CR
 * whose LF comes with the next one.
 */
#include "LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Hands the data out one byte at a time, so that every line end falls across chunks.
class ByteByByteSource : public ByteSource {
public:
    explicit ByteByByteSource(std::string_view data) : data_(data) {}

    std::string_view Next() override
    {
        // On empty data both calls are still valid and the chunk is empty, so the source can be
        // asked again after its end.
        const std::string_view chunk = data_.substr(0, 1);
        data_.remove_prefix(chunk.size());
        return chunk;
    }

private:
    std::string_view data_;
};

std::vector<std::string> AllLines(ByteSource& source)
{
    LineSplitter splitter(source);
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

// Only CR, alone or with one LF after it, ends a line: A LF CR B gives "A\n" and "B", while A CR
// LF LF B gives "A" and "\nB". Ctrl-Z ends the data, and a line end just before it adds no empty
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    testing::Values(
        SplitRow{"EmptyData", "", {}},
        SplitRow{"NoFinalLineEnd", "N1=5", {"N1=5"}},
        SplitRow{"CarriageReturns", "A\rB\r", {"A", "B"}},
        SplitRow{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        SplitRow{"LoneLineFeedsStayInLine", "A\nB\nC", {"A\nB\nC"}},
        SplitRow{"LineFeedBeforeCarriageReturn", "A\n\rB", {"A\n", "B"}},
        SplitRow{"OnlyOneLineFeedBelongsToLineEnd", "A\r\n\nB", {"A", "\nB"}},
        SplitRow{"OtherByteAfterCarriageReturn", "A\rxB", {"A", "xB"}},
        SplitRow{"EmptyLines", "A\r\r\n\rB", {"A", "", "", "B"}},
        SplitRow{"CtrlZInLine", "A\r\nB\x1A" "C\r\nD", {"A", "B"}},
        SplitRow{"CtrlZAfterLineEnd", "A\r\n\x1A" "B", {"A"}},
        SplitRow{"CtrlZFirst", "\x1A" "A\r\n", {}},
        SplitRow{"NulBytesKept", "A\0B\r\n"s, {"A\0B"s}},
        SplitRow{"ByteOrderMarkKept", "\xEF\xBB\xBFN1=5\r\nN2=6", {"\xEF\xBB\xBFN1=5", "N2=6"}}),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

}  // namespace
