// Closing the main window ends the program from inside waits that never return to the main loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "DrawState.h"
#include "Hooks.h"
#include "Main.h"
#include "PrintMode.h"
#include "Set1.h"
#include "Thread.h"
#include "XServer.h"
#include "version.h"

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

// Closes the main window as a user does: activated through the window manager, Alt+F4.
void CloseMainWindowByKeyboard()
{
    x11::Xdotool({"windowactivate", "--sync", QString::number(MainForm->winId())});
    x11::Xdotool({"key", "alt+F4"});
}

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
     CloseMainWindowByKeyboard},
    // A modal box keeps the user's close from the main window; the close comes from the program.
    {"the About box's loop", [] { MainForm->N5->trigger(); }, [] { MainForm->close(); }},
};

TEST(ProgramEnd, ClosingTheMainWindowEndsTheProgramFromInsideANestedWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const NestedWait& wait : kWaits) {
        SCOPED_TRACE(wait.name);
        EXPECT_EXIT(
            {
                EndIfStillRunningAfter(std::chrono::seconds(10));
                print::InstallPrintMode();
                CreateWindows();
                ShowMainWindow();
                QTimer::singleShot(0, wait.enter);
                QTimer::singleShot(300, wait.close);
                QApplication::exec();
                std::fputs("left the message loop\n", stderr);
                EndProgram();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
