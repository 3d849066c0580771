// Closing the main window ends the program from inside waits that never return to the main loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "XServer.h"
#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Thread.h"
#include "platform/widgets/ErrorBox.h"
#include "print/PrintMode.h"
#include "ui/Main.h"
#include "ui/Set1.h"
#include "ui/version.h"

namespace {

// A program that does not end is reported, not waited for.
void EndIfStillRunningAfter(std::chrono::seconds limit)
{
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fputs("still running\n", stderr);
        std::_Exit(3);
    }).detach();
}

// Closes the main window as its frame's close button does, through the window manager. It needs no
// focus, so a loaded manager's focus handling cannot decide the outcome, and it works while a modal
// box is open.
void CloseMainWindowByFrame() { x11::AskToClose(static_cast<std::uint32_t>(MainForm->winId())); }

struct NestedWait {
    const char* name;
    void (*enter)();
    void (*close)();
};

const NestedWait kWaits[] = {
    // The worker never answers (blocked opening its script), so Clear's wait never ends.
    {"Clear's wait",
     [] {
         hooks::OpenScript = [](const std::string&) {
             std::this_thread::sleep_for(std::chrono::hours(1));
             return false;
         };
         DrawState.ScriptActive = true;
         Thread1->Resume();
         SetForm1->ClearBtn->click();
     },
     CloseMainWindowByFrame},
    {"the About box's loop, closed by the program", [] { MainForm->N5->trigger(); },
     [] { MainForm->close(); }},
    // Qt itself drops a close request for a window under a modal box.
    {"the About box's loop", [] { MainForm->N5->trigger(); }, CloseMainWindowByFrame},
    {"an error box's loop", [] { platform::ShowErrorBox(QStringLiteral("失敗")); },
     CloseMainWindowByFrame},
};

// The program as start-up makes it, in a process of its own: `act` runs from its message loop,
// `then` 300 ms later. Returns only by the program's end.
[[noreturn]] void RunProgram(void (*act)(), void (*then)())
{
    EndIfStillRunningAfter(std::chrono::seconds(15));
    print::InstallPrintMode();
    CreateWindows();
    ShowMainWindow();
    QTimer::singleShot(0, act);
    QTimer::singleShot(300, then);
    QApplication::exec();
    std::fputs("left the message loop\n", stderr);
    EndProgram();
}

TEST(ProgramEnd, ClosingTheMainWindowEndsTheProgramFromInsideANestedWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const NestedWait& wait : kWaits) {
        SCOPED_TRACE(wait.name);
        EXPECT_EXIT(RunProgram(wait.enter, wait.close), ::testing::ExitedWithCode(0), "");
    }
}

// Ctrl+Q as the X server delivers it, to the window the window manager made active.
void PressCtrlQIn(QWidget* window)
{
    x11::Xdotool({"windowactivate", "--sync", QString::number(window->winId())});
    x11::Xdotool({"key", "ctrl+q"});
}

TEST(ProgramEnd, CtrlQEndsTheProgramFromEitherWindow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, void (*)()> windows[] = {
        {"main window", [] { PressCtrlQIn(MainForm); }},
        {"control window", [] { PressCtrlQIn(SetForm1); }},
    };
    for (const auto& [name, press] : windows) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(RunProgram([] {}, press), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
