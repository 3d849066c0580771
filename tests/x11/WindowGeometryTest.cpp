// The windows' outer places and sizes under a window manager, from the frame it reports.

#include <QWidget>

#include "WindowFixture.h"

namespace {

using WindowGeometry = WindowFixture;

// The client's rectangle grown by the frame the window manager reports for it (left, right, top,
// bottom); empty while the window is not framed.
QRect OuterRect(QWidget* window)
{
    const std::vector<std::uint32_t> frame =
        x11::Property32(static_cast<std::uint32_t>(window->winId()), "_NET_FRAME_EXTENTS");
    if (frame.size() != 4) return {};
    const int left = static_cast<int>(frame[0]), right = static_cast<int>(frame[1]);
    const int top = static_cast<int>(frame[2]), bottom = static_cast<int>(frame[3]);
    return window->geometry().adjusted(-left, -top, right, bottom);
}

TEST_F(WindowGeometry, FramedWindowsHaveTheirOwnOuterPlaceAndSize)
{
    struct Window {
        const char* name;
        QWidget* window;
        QRect outer;
    };
    const Window windows[] = {{"SetForm1", SetForm1, {71, 107, 270, 419}},
                              {"MainForm", MainForm, {342, 108, 428, 466}}};
    for (const Window& w : windows) {
        RunEventsUntil([&] { return OuterRect(w.window) == w.outer; }, 5000);
        EXPECT_EQ(OuterRect(w.window), w.outer) << w.name;
    }
}

}  // namespace
