// Who the program is to the desktop, as the window manager reads it: the desktop entry's id, and
// the program's own icon on its windows.

#include "WindowFixture.h"

namespace {

using WindowIdentity = WindowFixture;

// The icon of this size in a window's _NET_WM_ICON (width, height, then ARGB pixels, per size).
QImage IconOf(QWidget* window, int size)
{
    const std::vector<std::uint32_t> icons =
        x11::Property32(static_cast<std::uint32_t>(window->winId()), "_NET_WM_ICON");
    for (size_t at = 0; at + 2 <= icons.size();) {
        const auto width = static_cast<int>(icons[at]), height = static_cast<int>(icons[at + 1]);
        const size_t pixels = static_cast<size_t>(width) * height;
        if (at + 2 + pixels > icons.size()) break;
        if (width == size && height == size) {
            QImage icon(size, size, QImage::Format_ARGB32);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    icon.setPixel(x, y, icons[at + 2 + std::size_t(y * size + x)]);
            return icon;
        }
        at += 2 + pixels;
    }
    return {};
}

TEST_F(WindowIdentity, WindowsCarryTheProgramsIconAndTheDesktopEntrysId)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.gearpen.Gearpen"));
    for (QWidget* window : {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(SetForm1)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const QImage icon = IconOf(window, 64);
        ASSERT_FALSE(icon.isNull());
        // The fixed gear's red ring at the top, on the white face.
        const QColor ring = icon.pixelColor(32, 5), face = icon.pixelColor(32, 10);
        EXPECT_TRUE(ring.red() > 200 && ring.green() < 80 && ring.blue() < 80)
            << ring.name().toStdString();
        EXPECT_EQ(face, Qt::white);
    }
}

}  // namespace
