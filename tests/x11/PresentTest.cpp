// The picture as the X server shows it, read back from the main window, against DisplayBitmap:
// after a figure, after a resize in the middle of one, after the window was covered and
// uncovered; with the refresh put straight onto the window and with Qt's paint. And the presenter
// alone, on a window of its own, with the server held by another client.

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <cstdlib>

#include "WindowFixture.h"
#include "engine/Pictures.h"
#include "platform/graphics/X11Presenter.h"
#include "platform/graphics/X11PresenterMemory.h"

namespace {

xcb_connection_t* ProgramConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Every request of the program's connection has been carried out when this returns.
void SyncWithServer()
{
    xcb_connection_t* connection = ProgramConnection();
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
        startSize = MainForm->size();
        SetForm1->AutoLimit->SetChecked(false);
        SetForm1->DrawRange->SetText("2");
        SetForm1->DrawFlag1->SetChecked(true);
        ASSERT_TRUE(Clear());
    }
    void TearDown() override
    {
        MainForm->Client->SetDirectPresent(true);
        MainForm->resize(startSize);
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

    QSize startSize;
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
        MainForm->resize(startSize);
        MainForm->Client->SetDirectPresent(c.direct);
        ASSERT_EQ(MainForm->Client->PresentsDirectly(), c.direct);
        // Xvfb shares memory with its clients.
        ASSERT_EQ(MainForm->Client->PresentsFromSharedMemory(), c.direct);
        ASSERT_TRUE(Clear());
        const auto grow = [] { MainForm->resize(MainForm->size() + QSize(240, 200)); };
        RunFigureAt(1, c.resizeMidway ? std::function<void()>(grow) : nullptr);
        if (c.resizeMidway) {
            EXPECT_NE(MainForm->size(), startSize);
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

// A window of the program's own placing, over everything else, painted grey by Qt.
class GreyWindow : public QWidget {
public:
    static constexpr QRgb kGrey = 0xFF808080;
    GreyWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(0, 0, kPictureSize, kPictureSize);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kGrey)); }
};

// Another client holds the server: it carries out nothing of ours until released.
class HeldServer {
public:
    HeldServer() : connection_(xcb_connect(nullptr, nullptr))
    {
        xcb_grab_server(connection_);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    ~HeldServer()
    {
        xcb_ungrab_server(connection_);
        xcb_flush(connection_);
        xcb_disconnect(connection_);
    }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;

private:
    xcb_connection_t* connection_;
};

// Two rectangles of one refresh, far enough apart to stay two parts, and their colour.
struct Refresh {
    QRect first, second;
    QRgb color;
};

// The first refresh fills a buffer whole; the next four, while the server is held, fill the other
// one and then find neither free, and overlap one another, so that their order shows. Small, as
// the server reads nothing from the socket meanwhile.
const Refresh kFirst = {{10, 10, 200, 150}, {350, 350, 200, 200}, 0xFFFF0000};
const Refresh kWhileHeld[] = {
    {{50, 50, 40, 40}, {400, 60, 30, 30}, 0xFF00FF00},
    {{70, 70, 40, 40}, {300, 500, 40, 20}, 0xFF0000FF},
    {{60, 60, 40, 40}, {500, 300, 20, 40}, 0xFFFFFF00},
    {{80, 55, 30, 40}, {550, 550, 40, 40}, 0xFF00FFFF},
};
// Once the server is free again: the buffer that missed the refreshes before catches up.
const Refresh kAfter = {{40, 40, 100, 100}, {200, 400, 100, 50}, 0xFFFF00FF};

struct CopiesCase {
    const char* name;
    platform::X11Presenter::Copies copies;
    bool shared;
};

const CopiesCase kCopiesCases[] = {
    {"SharedMemory", platform::X11Presenter::Copies::SharedWherePossible, true},
    {"ServerPixmap", platform::X11Presenter::Copies::OnServerOnly, false},
};

TEST(X11Presenter, RefreshesReachTheWindowInOrderAndNowhereElse)
{
    for (const CopiesCase& c : kCopiesCases) {
        SCOPED_TRACE(c.name);
        GreyWindow window;
        window.show();
        platform::WaitUntilExposed({&window});
        SyncWithServer();
        const auto presenter = platform::X11Presenter::For(&window, window.size(), c.copies);
        ASSERT_TRUE(presenter);
        EXPECT_EQ(presenter->SharesMemory(), c.shared);

        QImage picture(window.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QRegion put;
        const auto refresh = [&](const Refresh& r) {
            platform::Damage parts;
            for (const QRect& part : {r.first, r.second}) {
                QPainter(&picture).fillRect(part, QColor(r.color));
                parts.Add(part);
                put += part;
            }
            ASSERT_EQ(parts.Count(), 2U);
            ASSERT_TRUE(presenter->Put(picture, QPoint(0, 0), parts, window.rect()));
        };
        refresh(kFirst);
        SyncWithServer();
        {
            const HeldServer held;
            for (const Refresh& r : kWhileHeld) refresh(r);
        }
        SyncWithServer();
        refresh(kAfter);
        SyncWithServer();

        const QImage shown = x11::Grab(static_cast<std::uint32_t>(window.winId()));
        ASSERT_EQ(shown.size(), picture.size());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb expected =
                    put.contains(QPoint(x, y)) ? picture.pixel(x, y) : GreyWindow::kGrey;
                wrong += ((shown.pixel(x, y) ^ expected) & 0xFFFFFF) != 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// What the server draws into a pixmap on the segment lands in our memory, with either kind.
TEST(X11SharedSegment, TheServerDrawsIntoOurMemory)
{
    xcb_connection_t* connection = ProgramConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    for (const bool passFd : {true, false}) {
        SCOPED_TRACE(passFd ? "memfd" : "System V");
        const auto segment = platform::X11SharedSegment::Attach(connection, 4096, passFd);
        ASSERT_TRUE(segment);
        const std::uint32_t pixmap = xcb_generate_id(connection);
        xcb_shm_create_pixmap(connection, pixmap, screen->root, 2, 1, screen->root_depth,
                              segment->Id(), 0);
        const std::uint32_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, pixmap, 0, nullptr);
        const std::uint32_t pixels[2] = {0x123456, 0xABCDEF};
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, 2, 1, 0, 0, 0,
                      screen->root_depth, sizeof pixels,
                      reinterpret_cast<const std::uint8_t*>(pixels));
        SyncWithServer();
        const auto* memory = static_cast<const std::uint32_t*>(segment->Memory());
        EXPECT_EQ(memory[0] & 0xFFFFFF, pixels[0]);
        EXPECT_EQ(memory[1] & 0xFFFFFF, pixels[1]);
        xcb_free_gc(connection, gc);
        xcb_free_pixmap(connection, pixmap);
    }
}

}  // namespace
