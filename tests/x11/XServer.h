#pragma once

// A private X server with a window manager for the tests that need what the offscreen platform
// lacks: frames, focus, exposure and modal boxes that take the mouse. Xvfb picks a free display
// itself (-displayfd), so parallel runs never collide; both processes are stopped by pid, and die
// with the test process if it crashes. Also the few X requests the tests make of their own:
// finding a program's window, reading a property, taking a window's picture, real input.

#include <sys/types.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

namespace x11 {

// Starts Xvfb and openbox and points DISPLAY at them; false, with the reason, when they cannot
// run. A process started by a test inherits the display and starts none of its own.
bool StartServer(std::string* reason);
void StopServer();

// The top-level client window of process `pid` whose title is `title`; 0 while there is none.
std::uint32_t FindWindow(pid_t pid, const QString& title);
// A window's property as 32-bit values; empty when it is not set.
std::vector<std::uint32_t> Property32(std::uint32_t window, const char* name);
// What the server shows in the window's area now.
QImage Grab(std::uint32_t window);

// Where the window manager framed the window: its frame's outer top-left on the screen.
QPoint FramePosition(std::uint32_t window);
// Asks the window manager to close the window, as its frame's close button or a task bar does.
void AskToClose(std::uint32_t window);

// Runs xdotool with these arguments and waits for it: input as the X server gets it from a user.
bool Xdotool(const QStringList& arguments);

// Starts a program (looked up on PATH) with these arguments, with posix_spawn, not fork: the
// test's threads are running by then. -1 when it cannot start.
pid_t Spawn(const QStringList& command);

}  // namespace x11
