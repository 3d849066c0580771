/*
 * Checks how batch arguments are split into flags and scripts: good lists are compared with the
 * parsed fields, and a table of bad ones must each throw BatchUsageError.
 */
#include <gtest/gtest.h>

#include "batch/BatchOptions.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(BatchOptions, ScriptsAndVerboseInAnyOrder)
{
    // A lone "-" stays among the scripts in its place, and the option between them leaves their
    // order alone.
    const BatchOptions options = ParseBatchOptions({"a.txt", "--verbose", "-", "b.png"});
    EXPECT_TRUE(options.verbose);
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.scripts, (Arguments{"a.txt", "-", "b.png"}));
}

TEST(BatchOptions, EverythingAfterTheMarkIsAScript)
{
    // The mark itself is not kept as a script.
    const BatchOptions options = ParseBatchOptions({"--", "--verbose", "-x"});
    EXPECT_FALSE(options.verbose);
    EXPECT_EQ(options.scripts, (Arguments{"--verbose", "-x"}));
}

TEST(BatchOptions, HelpAndVersionNeedNoScript)
{
    // No script is given here and nothing is thrown, while "--verbose" alone is an error below.
    EXPECT_TRUE(ParseBatchOptions({"--help"}).help);
    EXPECT_TRUE(ParseBatchOptions({"--version"}).version);
}

struct Wrong {
    // Ends the GoogleTest case name, so it must be unique, without spaces or hyphens.
    const char* name;
    Arguments arguments;
};

class WrongBatchOptions : public ::testing::TestWithParam<Wrong> {};

TEST_P(WrongBatchOptions, AreAUsageError)
{
    EXPECT_THROW(ParseBatchOptions(GetParam().arguments), BatchUsageError);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongBatchOptions,
                         ::testing::Values(Wrong{"Nothing", {}},
                                           Wrong{"OnlyVerbose", {"--verbose"}},
                                           Wrong{"UnknownLong", {"--quick", "a.txt"}},
                                           Wrong{"UnknownShort", {"-v", "a.txt"}},
                                           Wrong{"StandardInputTwice", {"-", "a.txt", "-"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
