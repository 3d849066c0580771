#pragma once

// Puts parts of a picture straight onto a top-level window on the X server, on Qt's own
// connection: a core PutImage a part and one flush, with no reply waited for. Qt's paint of a
// part of a window asks the server a question first and waits for the answer (about 75 us here,
// most of a refresh).
//
// The server carries out one connection's requests in the order they were sent, so every part
// reaches the window in order, before any later request of ours and before any later paint of
// Qt's on the same window; once flushed it no longer waits on this program. A server that falls
// behind fills the socket, and the next put waits for it there.
//
// MIT-SHM segments used in turn, each rewritten only after the server has reported reading it,
// were measured against this: two were slower at every speed, four as fast at DrawSpeed 1 and
// slower at 30, since the reports reach us through Qt's event thread too late for 10-30% of the
// refreshes, which must then make the round trip after all. The core request needs no shared
// memory and works on any server.
//
// Qt keeps its own copy of the window (the backing store), which the parts put here bypass: the
// caller has Qt paint from its picture again before Qt shows that copy (exposes, resizes).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Damage.h"

class QWidget;
struct xcb_connection_t;

namespace platform {

class X11Presenter {
public:
    // Nothing where the top-level `window` cannot take an RGB32 picture as it is: not on X11, a
    // device pixel ratio other than 1, or a visual other than TrueColor with 8-bit red, green
    // and blue at RGB32's places, 24 or 32 bits deep, 32 bits a pixel in the host's byte order.
    static std::unique_ptr<X11Presenter> For(QWidget* window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Puts `parts` of `picture` (RGB32), whose top-left corner is at `at` in the window, clipped
    // to `clip` (in the window), and sends the requests to the server.
    void Put(const QImage& picture, QPoint at, const Damage& parts, const QRect& clip);

private:
    X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);
    void PutRows(const QImage& picture, const QRect& part, QPoint to);

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint8_t depth_;
    std::uint32_t gc_;
    std::size_t largestRequest_;
    std::vector<std::uint32_t> rows_;
};

}  // namespace platform
