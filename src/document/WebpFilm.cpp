#include "document/WebpFilm.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <QThread>
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "document/FilmPlan.h"

namespace {

// Past six, the threads wait for the frames more than for each other: the default figure's film at
// DrawSpeed 30 took 51 ms with one thread, 37 with two, 26 with four, 23 with six, 24 with eight.
constexpr int kMostThreads = 6;
constexpr std::size_t kWaitingPerThread = 8;
constexpr quint32 kTransparent = 0;
constexpr quint32 kWhiteBackground = 0xFFFFFFFF;

int Threads() { return std::clamp(QThread::idealThreadCount(), 1, kMostThreads); }

// Four pixels at a time, in the compiler's portable vectors: at -O2 GCC leaves the loop scalar,
// with a branch a pixel, which took a third of the film's time on the drawing thread.
using FourPixels = quint32 __attribute__((vector_size(16)));

// The pixels of `now` that differ from `before`, the others transparent; `before` becomes `now`.
void TakeChanges(const quint32* now, quint32* before, quint32* out, std::size_t width)
{
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        FourPixels pixels;
        FourPixels was;
        std::memcpy(&pixels, now + x, sizeof pixels);
        std::memcpy(&was, before + x, sizeof was);
        const FourPixels changed = pixels & reinterpret_cast<FourPixels>(pixels != was);
        std::memcpy(out + x, &changed, sizeof changed);
        std::memcpy(before + x, &pixels, sizeof pixels);
    }
    for (; x < width; ++x) {
        out[x] = now[x] == before[x] ? kTransparent : now[x];
        before[x] = now[x];
    }
}

// Frame offsets in a WebP are even.
QRect WithEvenCorner(const QRect& box)
{
    return QRect(QPoint(box.left() & ~1, box.top() & ~1), box.bottomRight());
}

}  // namespace

WebpFilm::WebpFilm(QSize size) : previous_(size, QImage::Format_RGB32)
{
    for (int i = 0; i < Threads(); ++i) threads_.emplace_back([this] { EncodeWaiting(); });
}

// A film given up on (a replay that failed, a film that must be sampled) ends its threads once
// the frames they have are encoded.
WebpFilm::~WebpFilm()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WebpFilm::EncodeWaiting()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;
        EncodeNext(lock);
    }
}

void WebpFilm::EncodeNext(std::unique_lock<std::mutex>& lock)
{
    Frame* frame = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Encode(*frame);
    lock.lock();
    --unfinished_;
    encoded_.notify_all();
}

void WebpFilm::WaitForFrames(std::size_t fewerThan)
{
    std::unique_lock lock(mutex_);
    // Rather than wait, the thread that makes the frames encodes one too.
    while (unfinished_ >= fewerThan) {
        if (queue_.empty())
            encoded_.wait(lock);
        else
            EncodeNext(lock);
    }
}

void WebpFilm::AddFrame(const QImage& picture, const QRect& changed)
{
    const bool first = frames_.empty();
    QRect box = first ? picture.rect() : WithEvenCorner(changed & picture.rect());
    // Nothing changed: a transparent pixel, so that the frame still takes its place in time.
    if (box.isEmpty()) box = QRect(0, 0, 1, 1);
    Frame& frame = frames_.emplace_back();
    frame.at = box.topLeft();
    frame.size = box.size();
    frame.blend = !first;
    frame.pixels.resize(static_cast<std::size_t>(box.width()) * box.height());
    quint32* out = frame.pixels.data();
    const auto width = static_cast<std::size_t>(box.width());
    for (int y = box.top(); y <= box.bottom(); ++y, out += width) {
        const auto* now = reinterpret_cast<const quint32*>(picture.constScanLine(y)) + box.left();
        auto* before = reinterpret_cast<quint32*>(previous_.scanLine(y)) + box.left();
        // RGB32 is 0xffRRGGBB, the encoder's own ARGB word.
        if (first) {
            std::copy_n(now, width, out);
            std::copy_n(now, width, before);
        } else {
            TakeChanges(now, before, out, width);
        }
    }
    WaitForFrames(threads_.size() * kWaitingPerThread);
    const std::lock_guard lock(mutex_);
    queue_.push_back(&frame);
    ++unfinished_;
    waiting_.notify_one();
}

void WebpFilm::Encode(Frame& frame)
{
    WebPConfig config;
    WebPPicture picture;
    WebPMemoryWriter writer;
    // Level 0 is the fastest lossless method; level 1 gives files a fifth smaller for twice the
    // time. Exact keeps the colour under transparent pixels as it is given (all zero).
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0) ||
        !WebPPictureInit(&picture)) {
        frame.failed = true;
        return;
    }
    config.exact = 1;
    picture.use_argb = 1;
    picture.width = frame.size.width();
    picture.height = frame.size.height();
    picture.argb = frame.pixels.data();
    picture.argb_stride = frame.size.width();
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    frame.failed = !WebPEncode(&config, &picture);
    if (!frame.failed) frame.encoded.assign(reinterpret_cast<const char*>(writer.mem), writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    std::vector<quint32>().swap(frame.pixels);
}

std::string WebpFilm::Finish()
{
    WaitForFrames(1);
    const std::unique_ptr<WebPMux, decltype(&WebPMuxDelete)> mux(WebPMuxNew(), WebPMuxDelete);
    const auto fail = [] { return std::runtime_error("WebP のアニメーションを作れません"); };
    const WebPMuxAnimParams loopForEver{kWhiteBackground, 0};
    if (!mux ||
        WebPMuxSetCanvasSize(mux.get(), previous_.width(), previous_.height()) != WEBP_MUX_OK ||
        WebPMuxSetAnimationParams(mux.get(), &loopForEver) != WEBP_MUX_OK)
        throw fail();
    for (std::size_t k = 0; k < frames_.size(); ++k) {
        const Frame& frame = frames_[k];
        if (frame.failed) throw fail();
        WebPMuxFrameInfo info;
        std::memset(&info, 0, sizeof info);
        info.bitstream.bytes = reinterpret_cast<const uint8_t*>(frame.encoded.data());
        info.bitstream.size = frame.encoded.size();
        info.x_offset = frame.at.x();
        info.y_offset = frame.at.y();
        const auto index = static_cast<std::int64_t>(k);
        info.duration = FilmFrameStart(index + 1) - FilmFrameStart(index) +
                        (k + 1 == frames_.size() ? kFilmHoldMs : 0);
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        if (WebPMuxPushFrame(mux.get(), &info, /*copy_data=*/0) != WEBP_MUX_OK) throw fail();
    }
    WebPData file;
    WebPDataInit(&file);
    if (WebPMuxAssemble(mux.get(), &file) != WEBP_MUX_OK) throw fail();
    std::string bytes(reinterpret_cast<const char*>(file.bytes), file.size);
    WebPDataClear(&file);
    return bytes;
}
