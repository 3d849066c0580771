// The command line: --help and --version answer on standard output without a window; every other
// first argument, one that looks like an option included, is the script's path. The toolkit never
// sees the arguments.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/ProgramRun.h"

namespace {

struct Answer {
    const char* name;
    QStringList arguments;
    const char* output;  // a part of it
};

void PrintTo(const Answer& a, std::ostream* out) { *out << a.name; }

class Option : public ::testing::TestWithParam<Answer> {};

TEST_P(Option, PrintsAndExitsWithoutAWindow)
{
    // A platform that does not exist: any window, or the toolkit itself, would end the process
    // with a failure.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "none-such");
    const ProcessResult program = RunProcess({.program = GEARPEN_PROGRAM,
                                              .arguments = GetParam().arguments,
                                              .environment = environment,
                                              .timeoutMs = 30000});
    ASSERT_TRUE(program.finished);
    EXPECT_EQ(program.exitCode, 0);
    const QString output = QString::fromUtf8(program.output);
    EXPECT_TRUE(output.contains(QString::fromUtf8(GetParam().output))) << output.toStdString();
    EXPECT_TRUE(program.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, Option,
    ::testing::Values(Answer{"Version", {"--version"}, "gearpen " GEARPEN_VERSION "\n"},
                      Answer{"VersionCopyright", {"--version"}, "\nCopyright 2026 The gearpen"},
                      Answer{"VersionLicence", {"--version"}, "\nライセンス: MIT"},
                      Answer{"BatchVersion", {"--batch", "--version"}, "Copyright 2026"},
                      Answer{"Help", {"--help"}, "使い方: gearpen [スクリプト]"},
                      Answer{"HelpSave", {"--help"}, "SAVE=名前"},
                      Answer{"HelpVersion", {"--help"}, "--version"},
                      Answer{"HelpFaults", {"--help"}, "不具合の報告"},
                      Answer{"BatchHelp", {"--batch", "--help"}, "使い方: gearpen [スクリプト]"}),
    [](const auto& info) { return std::string(info.param.name); });

// A full standard output is an error, so that a caller never takes a lost answer for one.
class OptionOnFullOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(OptionOnFullOutput, FailsWithAMessage)
{
    const ProcessResult program = RunProcess({.program = GEARPEN_PROGRAM,
                                              .arguments = {GetParam()},
                                              .outputFile = "/dev/full",
                                              .timeoutMs = 30000});
    ASSERT_TRUE(program.finished);
    EXPECT_EQ(program.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(program.errors).contains("標準出力に書けません"));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionOnFullOutput, ::testing::Values("--help", "--version"),
                         [](const auto& info) { return std::string(info.param + 2); });

class ScriptNamedLikeAnOption : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptNamedLikeAnOption, IsRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath(GetParam()));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("SAVE=ran.png\r\nEXIT\r\n");
    script.close();
    // Given as it would be typed in that folder, and followed by what the toolkit would take for
    // its own option's value.
    EXPECT_TRUE(RunProgramUntil({GetParam(), "fusion"}, dir.filePath("ran.png"), dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptNamedLikeAnOption,
                         ::testing::Values("--helpx", "-reverse", "-style", "--version2"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

}  // namespace
