// Programs started from this one, as the window manager shows them: a script opened from the menu
// runs in a new program whose windows open in cascade with this one's, and a PNG without a
// script, or a script named as a picture, given on the command line as a file manager does, is
// refused with a message box.

#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>

#include "WindowFixture.h"
#include "support/Processes.h"
#include "ui/FileMenu.h"

namespace {

class NewProgram : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetProgramFile(GEARPEN_PROGRAM);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The program's window with this title, once the window manager has framed it.
    static std::uint32_t FramedWindow(pid_t pid, const QString& title)
    {
        std::uint32_t window = 0;
        RunEventsUntil(
            [&] {
                window = x11::FindWindow(pid, title);
                return window && x11::Property32(window, "_NET_FRAME_EXTENTS").size() == 4;
            },
            10000);
        return window;
    }

    QTemporaryDir dir;
};

TEST_F(NewProgram, OpensItsWindowsInCascadeWithThisOnesOneCaptionDown)
{
    const QString script = Write("long.txt", "SLEEP=60000\r\n");
    OpenInNewProgram(script);
    std::vector<pid_t> started;
    ASSERT_TRUE(RunEventsUntil([&] { return !(started = ProgramsWith(script)).empty(); }));
    const auto ours = static_cast<std::uint32_t>(MainForm->winId());
    const int caption = static_cast<int>(x11::Property32(ours, "_NET_FRAME_EXTENTS").at(2));
    for (QWidget* window : {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(SetForm1)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const std::uint32_t theirs = FramedWindow(started.front(), window->windowTitle());
        ASSERT_NE(theirs, 0u);
        const QPoint expected = x11::FramePosition(static_cast<std::uint32_t>(window->winId())) +
                                QPoint(caption, caption);
        RunEventsUntil([&] { return x11::FramePosition(theirs) == expected; }, 5000);
        EXPECT_EQ(x11::FramePosition(theirs), expected);
    }
    EndPrograms(script);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NewProgram, APictureWithoutScriptOnTheCommandLineIsRefusedWithAMessageBox)
{
    const QString plain = dir.filePath("plain.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(plain));
    const pid_t pid = x11::Spawn({GEARPEN_PROGRAM, plain});
    ASSERT_GT(pid, 0);
    // The error box has the application's title.
    EXPECT_NE(FramedWindow(pid, QStringLiteral("gearpen")), 0u);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// As a file manager opens a file it calls a picture: a script saved under a picture's name is
// refused with the same box, and nothing it asks for is done.
TEST_F(NewProgram, AScriptNamedAsAPictureOnTheCommandLineIsRefusedWithAMessageBox)
{
    const QString holiday = Write("holiday.png", "SAVE=written.png\r\nEXIT\r\n");
    const pid_t pid = x11::Spawn({GEARPEN_PROGRAM, holiday});
    ASSERT_GT(pid, 0);
    EXPECT_NE(FramedWindow(pid, QStringLiteral("gearpen")), 0u);
    EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
