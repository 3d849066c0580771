// While the window thread draws a picture straight through (a received picture, an undo of a long
// history), the windows go on handling their events: a close through the window manager ends the
// program at once, not when the drawing is over.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "XServer.h"
#include "document/History.h"
#include "engine/FigureSettings.h"
#include "fixtures/Hostile.h"
#include "script/Script.h"
#include "ui/Main.h"

namespace {

// Waits up to `limit` for the process to end; true when it did.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limit.count()) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        QThread::msleep(10);
    }
    return false;
}

// A few kilobytes of picture once froze the window for minutes: now, a second after its main
// window is shown, while it draws the picture or reports where it stopped, a close ends it.
TEST(BusyWindow, AReceivedPictureOfEndlessWorkClosesAtOnce)
{
    for (const char* name : {"two-million-clears.png", "million-messages.png", "long-run.png"}) {
        SCOPED_TRACE(name);
        const pid_t pid = x11::Spawn({GEARPEN_PROGRAM, HostilePath(name)});
        ASSERT_GT(pid, 0);
        std::uint32_t window = 0;
        QElapsedTimer clock;
        clock.start();
        while (!window && clock.elapsed() < 20000) {
            QThread::msleep(20);
            window = x11::FindWindow(pid, QStringLiteral("ポルメリカ"));
        }
        EXPECT_NE(window, 0u);
        QThread::msleep(1000);
        if (window) x11::AskToClose(window);
        const bool ended = window && EndsWithin(pid, std::chrono::seconds(5));
        EXPECT_TRUE(ended);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

// A history whose undo draws millions of segments again: no checkpoint is kept, so the undo
// draws it all from the picture's clear, seconds of work.
void MakeLongHistory()
{
    PictureHistory().Kept().SetLimits({.maxBytes = 0});
    FigureSettings settings = CurrentSettings();
    PictureHistory().AddClear(kWhite, 1, settings);
    settings.autoLimit = false;
    settings.revolutions = 1e6;
    RunPart part;
    part.settings = settings;
    part.segments = 6'000'000;
    PictureHistory().AddPart(part);
    PictureHistory().AddMessage({2, 2}, "after it", settings);
}

// The program as start-up makes it, in a process of its own: the undo starts from its message
// loop, and 300 ms later the window manager is asked to close the main window from another
// thread, as a user's click on the frame comes. Ends with 0 by the close, with 3 when the close
// was not answered within 1.5 s.
[[noreturn]] void UndoThenClose()
{
    InstallServices();
    InstallScript();
    CreateWindows();
    ShowMainWindow();
    MakeLongHistory();
    const auto window = static_cast<std::uint32_t>(MainForm->winId());
    std::thread([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x11::AskToClose(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        std::fputs("the close waited for the undo\n", stderr);
        std::_Exit(3);
    }).detach();
    QTimer::singleShot(0, [] { MainForm->Undo1->trigger(); });
    QApplication::exec();
    EndProgram();
}

TEST(BusyWindow, CloseDuringTheUndoOfALongHistoryEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UndoThenClose(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
