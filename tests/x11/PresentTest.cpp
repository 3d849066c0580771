// The picture as the X server shows it, read back from the main window, against DisplayBitmap:
// after a figure, after a resize in the middle of one, after the window was covered and
// uncovered; with the refresh put straight onto the window and with Qt's paint.

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "WindowFixture.h"
#include "engine/Pictures.h"

namespace {

// Every request of the program's connection has been carried out when this returns.
void SyncWithServer()
{
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The pixels of the picture in view in the main window that differ from DisplayBitmap; -1 when
// the window cannot be read.
int PixelsDifferingOnScreen()
{
    SyncWithServer();
    const QImage window = x11::Grab(static_cast<std::uint32_t>(MainForm->winId()));
    if (window.isNull()) return -1;
    TClientArea* client = MainForm->Client;
    const QRect area(client->mapTo(MainForm, QPoint(0, 0)), client->size());
    const QPoint picture = area.topLeft() + PresentOffset(client->size());
    const QRect inView = QRect(picture, QSize(kPictureSize, kPictureSize)) & area & window.rect();
    const QImage& shown = DisplayBitmap->Image();
    int differing = 0;
    for (int y = inView.top(); y <= inView.bottom(); ++y)
        for (int x = inView.left(); x <= inView.right(); ++x)
            differing +=
                (window.pixel(x, y) ^ shown.pixel(x - picture.x(), y - picture.y())) & 0xFFFFFF ? 1
                                                                                                : 0;
    return differing;
}

// What reaches the screen may follow an event Qt has still to handle (an expose, a resize):
// handles events until the window shows the picture or a second has passed.
int PixelsDifferingOnceSettled()
{
    int differing = PixelsDifferingOnScreen();
    QElapsedTimer clock;
    clock.start();
    while (differing != 0 && clock.elapsed() < 1000) {
        RunEventsUntil([] { return false; }, 20);
        differing = PixelsDifferingOnScreen();
    }
    return differing;
}

class Present : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        designedSize = MainForm->size();
        SetForm1->AutoLimit->SetChecked(false);
        SetForm1->DrawRange->SetText("2");
        SetForm1->DrawFlag1->SetChecked(true);
        ASSERT_TRUE(Clear());
    }
    void TearDown() override
    {
        MainForm->Client->SetDirectPresent(true);
        MainForm->resize(designedSize);
        WindowFixture::TearDown();
    }

    // Wipes the picture; the stop request of a Clear pressed while the worker was suspended would
    // end the next run after its first step.
    static bool Clear()
    {
        SetForm1->ClearBtn->click();
        const bool suspended = WaitSuspended();
        Thread1->StopRequest = false;
        return suspended;
    }
    // Runs a figure at `speed`, which changes the picture; `midway` runs once when half of it is
    // drawn.
    static void RunFigureAt(int speed, const std::function<void()>& midway = {})
    {
        SetForm1->ScrollBar1->SetPosition(speed);
        const QImage before = DisplayBitmap->Image().copy();
        const double half = DrawState.DrawLimit / 2;
        bool done = !midway;
        auto watch = RunWhileModal([&] {
            if (done || DrawState.TurnAngle < half) return done;
            midway();
            return done = true;
        });
        ASSERT_TRUE(RunFigure());
        EXPECT_TRUE(done);
        ASSERT_NE(DisplayBitmap->Image(), before);
    }

    QSize designedSize;
};

struct PresentCase {
    const char* name;
    bool direct;
    bool resizeMidway;
};

const PresentCase kCases[] = {
    {"Direct", true, false},
    {"DirectResizedMidway", true, true},
    {"QtsPaint", false, false},
    {"QtsPaintResizedMidway", false, true},
};

TEST_F(Present, WindowShowsTheDisplayPicture)
{
    for (const PresentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MainForm->resize(designedSize);
        MainForm->Client->SetDirectPresent(c.direct);
        ASSERT_EQ(MainForm->Client->PresentsDirectly(), c.direct);
        ASSERT_TRUE(Clear());
        const auto grow = [] { MainForm->resize(MainForm->size() + QSize(240, 200)); };
        RunFigureAt(1, c.resizeMidway ? std::function<void()>(grow) : nullptr);
        if (c.resizeMidway) {
            EXPECT_NE(MainForm->size(), designedSize);
        }
        EXPECT_EQ(PixelsDifferingOnceSettled(), 0);
        // A faster figure over it, turned, whose refreshes change more at a time.
        SetForm1->StartAngle1->SetPosition(30);
        RunFigureAt(30);
        SetForm1->StartAngle1->SetPosition(0);
        EXPECT_EQ(PixelsDifferingOnceSettled(), 0);
    }
}

// The parts put straight onto the window are not in Qt's copy of it, which Qt shows on an expose
// unless the picture is painted anew.
TEST_F(Present, UncoveredWindowShowsThePictureDrawnStraightOntoIt)
{
    ASSERT_TRUE(MainForm->Client->PresentsDirectly());
    RunFigureAt(5);
    ASSERT_EQ(PixelsDifferingOnceSettled(), 0);
    // Placed by the program, over the whole main window, past the window manager; not a tool tip,
    // which the server may restore from a copy it keeps of what is under it.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(QRect(MainForm->mapToGlobal(QPoint(0, 0)), MainForm->size()));
    cover.show();
    platform::WaitUntilExposed({&cover});
    SyncWithServer();
    cover.hide();
    EXPECT_EQ(PixelsDifferingOnceSettled(), 0);
}

TEST_F(Present, EnvironmentTurnsTheDirectPresentOff)
{
    qputenv("GEARPEN_QT_PRESENT", "1");
    TClientArea forced(MainForm);
    qunsetenv("GEARPEN_QT_PRESENT");
    TClientArea chosen(MainForm);
    forced.show();
    chosen.show();
    EXPECT_FALSE(forced.PresentsDirectly());
    EXPECT_TRUE(chosen.PresentsDirectly());
}

}  // namespace
