// The desktop's list of recent files names the file a save wrote, also when the program added the
// chosen type's extension to the name typed in the desktop's own dialog (GTK's, which records the
// name as typed). The real program with Qt's GTK platform theme, answered through the X server.

#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

#include "WindowFixture.h"

namespace {

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    }
    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        if (HasFailure()) std::fputs(program.readAllStandardError().constData(), stderr);
    }

    // The program's top-level window of this title, once it is on the screen.
    std::uint32_t WindowOf(const QString& title)
    {
        std::uint32_t window = 0;
        RunEventsUntil(
            [&] { return (window = x11::FindWindow(pid_t(program.processId()), title)) != 0; },
            10000);
        return window;
    }
    QByteArray List() const
    {
        QFile list(home.filePath("data/recently-used.xbel"));
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QProcess program;
};

TEST_F(RecentFiles, NameTheFileWrittenWithTheExtensionTheProgramAdded)
{
    const QString theme =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so";
    if (!QFile::exists(theme)) GTEST_SKIP() << "no GTK platform theme (qt6-gtk-platformtheme)";
#ifdef __SANITIZE_THREAD__
    // GTK and GLib are not built with the sanitizer: their threads' hand-offs, through locks it
    // cannot see, end the program under test with reports that are none of its own.
    GTEST_SKIP() << "GTK's own threads under the thread sanitizer";
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("QT_QPA_PLATFORMTHEME", "gtk3");
    program.setProcessEnvironment(environment);
    program.start(GEARPEN_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted());

    const std::uint32_t main = WindowOf(QStringLiteral("ポルメリカ"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(x11::Xdotool({"windowactivate", "--sync", QString::number(main)}));
    ASSERT_TRUE(x11::Xdotool({"key", "ctrl+s"}));
    const std::uint32_t dialog = WindowOf(QStringLiteral("画像を保存"));
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(x11::Xdotool({"windowactivate", "--sync", QString::number(dialog)}));
    // The dialog offers a name with its text selected: typing replaces it.
    ASSERT_TRUE(x11::Xdotool({"type", "--delay", "20", "figure"}));
    ASSERT_TRUE(x11::Xdotool({"key", "Return"}));

    const QString written = home.filePath("Pictures/figure.png");
    ASSERT_TRUE(RunEventsUntil([&] { return QFile::exists(written); }, 10000));
    const QByteArray uri = QUrl::fromLocalFile(written).toEncoded();
    const QByteArray typed = QUrl::fromLocalFile(home.filePath("Pictures/figure")).toEncoded();
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            const QByteArray list = List();
            return list.contains("href=\"" + uri + "\"") &&
                   !list.contains("href=\"" + typed + "\"");
        },
        10000))
        << List().toStdString();
    EXPECT_TRUE(List().contains("image/png")) << List().toStdString();
}

}  // namespace
