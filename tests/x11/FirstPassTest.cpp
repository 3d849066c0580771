// The real program on the X server: what a script's first pass draws is on the screen at once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "XServer.h"
#include "support/EventLoop.h"

namespace {

bool IsWhite(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// The message at the top-left corner of the picture: dark letters in the first rows below the
// menu bar, where the picture (white) begins.
bool MessageShown(const QImage& window)
{
    const int x = window.width() / 2;
    int top = 0;
    while (top < window.height() && !IsWhite(window.pixel(x, top))) ++top;
    int dark = 0;
    for (int y = top; y < std::min(top + 16, window.height()); ++y)
        for (int x = 0; x < 80; ++x) dark += qGray(window.pixel(x, y)) < 96;
    return top < window.height() && dark > 10;
}

TEST(FirstPass, MessageIsOnTheScreenDuringTheSleep)
{
    // The message is cleared after the sleep: only a window painted during the pass shows it.
    QTemporaryDir dir;
    const QString script = dir.path() + "/sleep.txt";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MSG=hello\r\nSLEEP=8000\r\nCLEAR\r\n");
    file.close();

    const pid_t pid = x11::Spawn({GEARPEN_PROGRAM, script});
    ASSERT_GT(pid, 0);

    bool shown = false;
    bool controlsPainted = false;
    QElapsedTimer clock;
    clock.start();
    while (!shown && clock.elapsed() < 10000) {
        QThread::msleep(50);
        const std::uint32_t main = x11::FindWindow(pid, QStringLiteral("ポルメリカ"));
        const std::uint32_t controls = x11::FindWindow(pid, QStringLiteral("コントロール"));
        if (!main || !controls) continue;
        shown = MessageShown(x11::Grab(main));
        // The button face, not the black of a window never painted.
        const QImage face = x11::Grab(controls);
        controlsPainted = !face.isNull() && qGray(face.pixel(4, 4)) > 128;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(controlsPainted);
}

}  // namespace
