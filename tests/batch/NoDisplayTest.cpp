// Where there is no display: the window program says so and names batch mode, with status 1 and
// never the toolkit's abort; batch mode needs none, whatever platform the environment names.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BatchRun.h"

namespace {

// One surrounding for the program under test: name becomes the test's suffix, and set holds
// variables that Without() lays over an environment with no display. Each entry is run twice, once
// through the window program and once through batch mode.
struct Environment {
    const char* name;
    std::vector<std::pair<const char*, const char*>> set;  // over one without any display
};

void PrintTo(const Environment& e, std::ostream* out) { *out << e.name; }

QProcessEnvironment Without(const Environment& e)
{
    QProcessEnvironment environment = EnvironmentWithoutDisplay();
    // The removals come before the insertions below, because the GtkTheme case puts
    // QT_QPA_PLATFORMTHEME back; the other way round its value would be lost.
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORMTHEME");
    for (const auto& [name, value] : e.set) environment.insert(name, value);
    return environment;
}

// SessionPlatforms gives a list, which Qt tries in order, so more than one platform has to fail
// before the program can speak.
const Environment kEnvironments[] = {
    {"NothingSet", {}},
    {"DisplayThatDoesNotAnswer", {{"DISPLAY", ":4711"}}},
    {"SessionPlatform", {{"QT_QPA_PLATFORM", "xcb"}}},
    {"SessionPlatforms", {{"QT_QPA_PLATFORM", "wayland;xcb"}}},
    {"GtkTheme", {{"QT_QPA_PLATFORMTHEME", "gtk3"}}},
};

class WithoutDisplay : public ::testing::TestWithParam<Environment> {
protected:
    // A fatal failure here keeps the test body from running, so no script is written to a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(WithoutDisplay, TheWindowProgramNamesBatchMode)
{
    // No script.txt is written for this run: the messages checked are about the window.
    const ProcessResult program = RunProcess({.program = GEARPEN_PROGRAM,
                                              .arguments = {dir.filePath("script.txt")},
                                              .environment = Without(GetParam()),
                                              .timeoutMs = 30000});
    ASSERT_TRUE(program.finished);
    EXPECT_EQ(program.exitCode, 1);
    const QString errors = QString::fromUtf8(program.errors);
    EXPECT_TRUE(errors.contains("ウィンドウを開けません")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("gearpen --batch スクリプト")) << errors.toStdString();
    // The word comes from Qt's own message when no platform plugin can be started, just before it
    // aborts.
    EXPECT_FALSE(errors.contains("Reinstalling")) << errors.toStdString();
}

TEST_P(WithoutDisplay, BatchModeDrawsAndSaves)
{
    QFile script(dir.filePath("script.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("START\r\nSAVE=figure.png\r\n");
    // Closing flushes QFile's buffer, so the other process finds the whole script.
    script.close();
    // The script's name is relative, so the working directory has to be the temporary folder,
    // where figure.png is looked for afterwards.
    const ProcessResult program = RunProcess({.program = GEARPEN_PROGRAM,
                                              .arguments = {"--batch", "script.txt"},
                                              .workingDirectory = dir.path(),
                                              .environment = Without(GetParam())});
    ASSERT_TRUE(program.finished);
    EXPECT_EQ(program.exitCode, 0) << program.errors.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("figure.png")));
}

INSTANTIATE_TEST_SUITE_P(Environments, WithoutDisplay, ::testing::ValuesIn(kEnvironments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
