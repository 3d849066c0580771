// Another client's view of the refreshes: while a figure runs fast, a second connection grabs the
// main window again and again, as a screenshot or a compositor does, and every grab must show the
// moving gear whole, once, at one place. A refresh that reaches the window in several requests
// shows it missing, partial or twice in some of the grabs.

#include <xcb/xcb.h>

#include <QImage>
#include <QMenuBar>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "WindowFixture.h"
#include "engine/Pictures.h"
#include "platform/graphics/Canvas.h"

namespace {

constexpr std::uint32_t kBluePixel =
    0x0000FF;  // in RGB32 and in 24-bit X pixels, the top byte aside
constexpr std::uint32_t kRgbMask = 0xFFFFFF;
constexpr int kGrabs = 150;

// The blue pixels of a picture: their bounding box's size and which pixels of the box are blue.
// Only the moving gear and its centre marker are blue.
struct BlueShape {
    QSize size;
    std::vector<bool> blue;
    bool operator==(const BlueShape&) const = default;
};

// `pixels` with rows `stride` pixels apart; the part `area` of them.
BlueShape BlueShapeIn(const std::uint32_t* pixels, int stride, const QRect& area)
{
    const auto isBlue = [&](int x, int y) {
        return (pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)] & kRgbMask) ==
               kBluePixel;
    };
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isBlue(x, y)) box |= QRect(x, y, 1, 1);
    BlueShape shape{box.size(), {}};
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) shape.blue.push_back(isBlue(x, y));
    return shape;
}

// The gear overlay at the current positions, drawn as the display draws it, on a white picture.
BlueShape GearShapeAtRest()
{
    QImage picture(kPictureSize, kPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    platform::Canvas canvas(&picture);
    DrawRings(canvas, GearRings());
    return BlueShapeIn(reinterpret_cast<const std::uint32_t*>(picture.constBits()), kPictureSize,
                       picture.rect());
}

// Grabs `window` on a connection of its own, `count` times at irregular moments, and counts the
// grabs in which the blue pixels of the picture's area are not `gear`'s.
class Grabber {
public:
    Grabber(std::uint32_t window, QRect picture, const BlueShape& gear, int count)
        : thread_([=, this] { Run(window, picture, gear, count); })
    {
    }
    ~Grabber() { thread_.join(); }

    bool Done() const { return done_.load(); }
    // After Done.
    int Grabs() const { return grabs_; }
    int Torn() const { return torn_; }

private:
    void Run(std::uint32_t window, QRect picture, const BlueShape& gear, int count)
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseUs(0, 1500);
        const QRect grabbed(QPoint(0, 0), picture.bottomRight() + QPoint(1, 1));
        for (int i = 0; i < count && !xcb_connection_has_error(connection); ++i) {
            const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                xcb_get_image_reply(connection,
                                    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                                  0, std::uint16_t(grabbed.width()),
                                                  std::uint16_t(grabbed.height()), ~0u),
                                    nullptr),
                &std::free);
            if (!image) break;
            ++grabs_;
            const auto* pixels =
                reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
            if (!(BlueShapeIn(pixels, grabbed.width(), picture) == gear)) ++torn_;
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        }
        xcb_disconnect(connection);
        done_.store(true);
    }

    int grabs_ = 0;
    int torn_ = 0;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

struct GrabCase {
    const char* name;
    bool direct;
    int fixedTeeth, movingTeeth, pen, speed;
};

// The pen's marker (black, drawn last) stays clear of the blue ring, so that the blue pixels are
// the same shape wherever the gear stands.
const GrabCase kCases[] = {
    {"DirectDrawSpeed20", true, 181, 60, 50, 20},
    {"DirectDrawSpeed30", true, 181, 60, 50, 30},
    {"DirectLargeGearDrawSpeed30", true, 300, 149, 120, 30},
    {"QtsPaintDrawSpeed30", false, 181, 60, 50, 30},
};

class GrabDuringRun : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        startGeometry = MainForm->geometry();
        // The whole picture in view, and the window wholly on the screen, as a grab needs.
        MainForm->move(0, 0);
        MainForm->resize(kPictureSize + 20, kPictureSize + MainForm->menuBar()->height() + 20);
        ASSERT_TRUE(RunEventsUntil([] {
            return MainForm->Client->width() >= kPictureSize &&
                   MainForm->Client->height() >= kPictureSize;
        }));
        ASSERT_TRUE(Activate(MainForm));
        SetForm1->Internal->SetChecked(true);
        SetForm1->DrawFlag1->SetChecked(true);
        SetForm1->GradModeList->SetItemIndex(0);
        SetForm1->GradModeListChange();
        DrawState.PenColor1 = kBlack;
        SetForm1->Panel1->SetFace(kBlack);
        // A run far longer than the grabs take; stopped once they are done.
        SetForm1->AutoLimit->SetChecked(false);
        SetForm1->DrawRange->SetText("100000");
    }
    void TearDown() override
    {
        MainForm->Client->SetDirectPresent(true);
        MainForm->setGeometry(startGeometry);
        WindowFixture::TearDown();
    }

    // Where the picture stands in the main window.
    static QRect PictureInWindow()
    {
        TClientArea* client = MainForm->Client;
        const QPoint area = client->mapTo(MainForm, QPoint(0, 0));
        return QRect(area + PresentOffset(client->size()), QSize(kPictureSize, kPictureSize));
    }

    QRect startGeometry;
};

TEST_F(GrabDuringRun, EveryGrabShowsTheMovingGearWhole)
{
    for (const GrabCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MainForm->Client->SetDirectPresent(c.direct);
        SetForm1->Hasu1->SetPosition(c.fixedTeeth);
        SetForm1->Hasu2->SetPosition(c.movingTeeth);
        SetForm1->PenPos->SetPosition(c.pen);
        SetForm1->ScrollBar1->SetPosition(c.speed);
        SetForm1->ClearBtn->click();
        ASSERT_TRUE(WaitSuspended());
        Thread1->StopRequest = false;
        const BlueShape gear = GearShapeAtRest();
        ASSERT_GT(gear.size.width(), 2 * (c.movingTeeth - 1));

        SetForm1->StartBtn->click();
        int grabs = 0;
        int torn = 0;
        {
            Grabber grabber(static_cast<std::uint32_t>(MainForm->winId()), PictureInWindow(), gear,
                            kGrabs);
            ASSERT_TRUE(RunEventsUntil([&] { return grabber.Done(); }, 50000));
            EXPECT_FALSE(Thread1->Suspended()) << "the run ended before the grabs";
            grabs = grabber.Grabs();
            torn = grabber.Torn();
        }
        SetForm1->StopBtn->click();
        ASSERT_TRUE(WaitSuspended());
        EXPECT_EQ(grabs, kGrabs);
        EXPECT_EQ(torn, 0) << "of " << grabs << " grabs";
    }
}

}  // namespace
