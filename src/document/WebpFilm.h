#pragma once

// A film as an animated, lossless WebP, encoded by libwebp. The first frame is whole; each later
// one is only the box that changed since the frame before, its unchanged pixels transparent and
// blended over that frame, so a frame costs what changed, not the picture. The boxes are encoded
// on a few threads while the next frames are made (WebPEncode), and put into the container in
// their order (libwebpmux).
//
// Libwebp's own animation encoder compares every whole frame with the one before to find what
// changed, 0.85 ms a 600 x 600 frame whatever changed (50 times a batch figure with its PNG, for
// the default figure's 319 refreshes); the program already knows the box from its damage.

#include <QImage>
#include <QRect>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WebpFilm {
public:
    // Frames of this size, in RGB32.
    explicit WebpFilm(QSize size);
    ~WebpFilm();
    WebpFilm(const WebpFilm&) = delete;
    WebpFilm& operator=(const WebpFilm&) = delete;

    // The next frame: the picture as it is now, and a box holding every pixel that differs from
    // the frame added before (the whole picture for the first).
    void AddFrame(const QImage& picture, const QRect& changed);
    std::int64_t Frames() const { return static_cast<std::int64_t>(frames_.size()); }
    // The file: frame k from FilmFrameStart(k), the last held kFilmHoldMs longer, played in a
    // loop. Throws std::runtime_error when libwebp fails (out of memory).
    std::string Finish();

private:
    struct Frame {
        QPoint at;
        QSize size;
        bool blend = false;
        std::vector<quint32> pixels;  // until encoded
        std::string encoded;
        bool failed = false;
    };
    static void Encode(Frame& frame);
    void EncodeWaiting();
    // Takes the first waiting frame, encodes it unlocked, and counts it done.
    void EncodeNext(std::unique_lock<std::mutex>& lock);
    // Until fewer frames than that wait or are being encoded.
    void WaitForFrames(std::size_t fewerThan);

    QImage previous_;
    std::deque<Frame> frames_;  // grows at the back only: a frame being encoded stays in place

    // The threads take the waiting frames in turn; a frame is given only while few wait, so that
    // the memory of a long film stays bounded. Plain standard locks, which the thread sanitizer
    // sees, hand each frame over and back.
    std::mutex mutex_;
    std::condition_variable waiting_;  // a frame waits, or the film is done with
    std::condition_variable encoded_;
    std::deque<Frame*> queue_;
    std::size_t unfinished_ = 0;  // waiting or being encoded
    bool closing_ = false;
    std::vector<std::thread> threads_;
};
