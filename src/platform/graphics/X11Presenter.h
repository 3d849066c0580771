#pragma once

// Puts the changed parts of a picture onto a top-level window on the X server as one update, on
// Qt's own connection, with no reply waited for: no other client (a screenshot, a compositor)
// ever sees a refresh half made. Qt's paint of a part of a window asks the server a question
// first and waits for the answer (about 75 us here, most of a refresh).
//
// The server keeps copies of the picture in two pixmaps whose pixels lie in memory it shares
// with us (MIT-SHM), used in turn. A refresh writes the rows that changed since a buffer was last
// used straight into its memory and sends one CopyArea onto the window, clipped to the changed
// parts (one request, carried out whole). After it a 1x1 core PutImage writes the refresh's
// number into a small shared pixmap, the marker: the server carries out one connection's
// requests in order, so once the marker in memory shows that number the copy is done and the
// buffer may be written again. Nothing waits for a reply or an event a refresh: those reach us
// through Qt's reader thread, too late for 10-40% of the refreshes. When neither buffer is free,
// the changes go into the newest one by core PutImage, which the server carries out after the
// copy still reading it.
//
// Without shared pixmaps, or where the server does not share our memory (a remote display), one
// pixmap on the server holds the picture, brought up to date by core PutImage requests, and the
// same clipped CopyArea shows it.
//
// Qt keeps its own copy of the window (the backing store), which the parts put here bypass: the
// caller has Qt paint from its picture again before Qt shows that copy (exposes, resizes). What
// the caller shows through Qt instead of Put, it reports as Missed, so that the copies here learn
// of it.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Damage.h"

class QWidget;
struct xcb_connection_t;

namespace platform {

class X11SharedSegment;

class X11Presenter {
public:
    // Where the server's copies of the picture lie.
    enum class Copies { SharedWherePossible, OnServerOnly };

    // Nothing where the top-level `window` cannot take an RGB32 picture as it is: not on X11, a
    // device pixel ratio other than 1, or a visual other than TrueColor with 8-bit red, green
    // and blue at RGB32's places, 24 or 32 bits deep, 32 bits a pixel in the host's byte order.
    // Pictures of `size` only. Makes a few round trips, once.
    static std::unique_ptr<X11Presenter> For(QWidget* window, QSize size,
                                             Copies copies = Copies::SharedWherePossible);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Puts `parts` of `picture` (RGB32, of the size given), whose top-left corner is at `at` in
    // the window, clipped to `clip` (in the window), and sends the requests to the server. False,
    // having sent nothing, for a picture of another size or format.
    bool Put(const QImage& picture, QPoint at, const Damage& parts, const QRect& clip);
    // `parts` of the picture changed and reached the window some other way.
    void Missed(const Damage& parts);
    // Whether the picture's copies lie in memory shared with the server.
    bool SharesMemory() const { return marker_ != nullptr; }

private:
    struct Buffer {
        std::uint32_t pixmap = 0;
        std::unique_ptr<X11SharedSegment> memory;  // none for a pixmap filled through the socket
        Damage stale;                              // the parts it does not hold yet
        std::uint32_t lastCopy = 0;                // the number of the last refresh read from it
        bool copied = false;
    };

    X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth,
                 QSize size);
    bool ShareBuffers();
    bool Free(const Buffer& buffer) const;
    Buffer& Choose(bool* free);
    void BringUpToDate(Buffer& buffer, const QImage& picture, bool free);
    void CopyToWindow(const Buffer& buffer, const Damage& shown, QPoint at);
    void MarkCopied(Buffer& buffer);
    void PutRows(std::uint32_t to, const QImage& picture, const QRect& part);
    void PutMarker(std::uint32_t number);
    std::uint32_t Marker() const;
    void SetWholeStale();

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint8_t depth_;
    QSize size_;
    std::uint32_t windowGc_;
    std::uint32_t pixmapGc_ = 0;
    std::size_t largestRequest_;
    std::vector<Buffer> buffers_;
    std::size_t newest_ = 0;
    std::unique_ptr<X11SharedSegment> marker_;
    std::uint32_t markerPixmap_ = 0;
    std::uint32_t number_ = 0;
    // The picture whose pixels the copies hold.
    const uchar* pictureBits_ = nullptr;
    bool clipped_ = false;
    std::vector<std::uint32_t> rows_;
};

}  // namespace platform
