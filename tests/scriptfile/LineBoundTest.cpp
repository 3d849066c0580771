// The bound on a stream's lines, counted chunk by chunk: the same answer wherever the chunks are
// cut, and the bytes of a line alone counted, not its end, nor anything after a Ctrl-Z.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "scriptfile/LineBound.h"

namespace {

constexpr std::size_t kBound = 4;

struct Data {
    const char* name;
    std::string_view bytes;
    bool within;
};

void PrintTo(const Data& data, std::ostream* out) { *out << data.name; }

class LineBoundCase : public ::testing::TestWithParam<Data> {};

// Taken whole, in two pieces cut anywhere and in three.
TEST_P(LineBoundCase, SameWhereverTheChunksAreCut)
{
    const std::string_view bytes = GetParam().bytes;
    const auto within = [&](std::size_t first, std::size_t second) {
        LineBound bound(kBound);
        return bound.Take(bytes.substr(0, first)) &&
               bound.Take(bytes.substr(first, second - first)) && bound.Take(bytes.substr(second));
    };
    for (std::size_t first = 0; first <= bytes.size(); ++first)
        for (std::size_t second = first; second <= bytes.size(); ++second)
            EXPECT_EQ(within(first, second), GetParam().within) << first << " " << second;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineBoundCase,
    ::testing::Values(Data{"AtTheBound", "abcd", true}, Data{"OneMore", "abcde", false},
                      Data{"AtTheBoundThenCr", "abcd\rabcd\r", true},
                      Data{"OneMoreThenCr", "ab\rabcde\rab", false},
                      Data{"LineEndsAreNotCounted", "abcd\r\nabcd\r\n\r\n", true},
                      Data{"LfAloneIsInTheLine", "ab\ncd\rab\nc", false},
                      Data{"LfAfterLfCounts", "abcd\r\n\n", true},
                      Data{"SecondLfIsTheNextLine", "abcd\r\n\nabcd", false},
                      Data{"CtrlZEndsTheData",
                           "abcd\x1A"
                           "abcdefgh",
                           true},
                      Data{"LongLineBeforeCtrlZ", "abcde\x1A", false},
                      Data{"LongLineAfterCrBeforeCtrlZ", "a\rabcde\x1A\r", false},
                      Data{"Empty", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
