#include "ui/DesktopIdentity.h"

#include <QApplication>
#include <QIcon>

namespace {

constexpr char kDesktopId[] = "io.github.gearpen.Gearpen";
constexpr char kIconName[] = "gearpen";

}  // namespace

void ShowDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    // The installed icon through the icon theme, which searches the XDG data folders (and so
    // /usr, /usr/local or ~/.local); the copy built into the program where it is not installed.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QString::fromLatin1(kIconName), QIcon(QStringLiteral(":/gearpen.svg"))));
}
