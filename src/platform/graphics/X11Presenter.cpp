/*
 * Keeps one or two server pixmaps equal to a picture and copies changed rectangles from them to a
 * window. Each buffer carries its own stale damage: Put adds the changed parts to every buffer,
 * picks one, writes all that this one lacks, then queues the copy to the window and, for shared
 * memory, the marker's new number. That order matters, because a later Put reads the marker to
 * learn whether the server has finished with a buffer. For decides once between shared buffers and
 * a single server pixmap, and the rest of the code tells them apart by whether a buffer has
 * memory.
 */
#include "platform/graphics/X11Presenter.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics/X11PresenterMemory.h"

namespace platform {
namespace {

constexpr std::uint32_t kRedMask = 0xFF0000;
constexpr std::uint32_t kGreenMask = 0x00FF00;
constexpr std::uint32_t kBlueMask = 0x0000FF;
// The marker is a pixel: a 24-bit number, which wraps.
constexpr std::uint32_t kNumberMask = 0xFFFFFF;
// Written into the marker through the server once, to see that its memory is ours.
constexpr std::uint32_t kProbeNumber = 0x5A3C96;
// While the server still reads one buffer, the next refresh can be written into the other.
constexpr int kBuffers = 2;

// xcb hands replies over as malloc'd blocks that the caller frees; a null reply is simply not
// freed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The depth of `visual` when it is TrueColor with RGB32's red, green and blue; 0 otherwise.
std::uint8_t DepthOfRgbVisual(const xcb_setup_t* setup, xcb_visualid_t visual)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem;
                 xcb_visualtype_next(&type)) {
                const xcb_visualtype_t& v = *type.data;
                if (v.visual_id != visual) continue;
                const bool rgb = v._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                                 v.red_mask == kRedMask && v.green_mask == kGreenMask &&
                                 v.blue_mask == kBlueMask;
                return rgb ? depth.data->depth : 0;
            }
        }
    }
    // HoldsRgb32 takes no depth of 0, so For gives up on a visual that is missing or laid out
    // differently.
    return 0;
}

// Whether pixmaps of this depth store pixels exactly as an RGB32 QImage does, so that rows can be
// copied without conversion. A depth of 24 alone does not settle it: a server may pack such pixels
// into 24 bits.
bool HoldsRgb32(const xcb_setup_t* setup, std::uint8_t depth)
{
    if (depth != 24 && depth != 32) return false;
    const bool serverLsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (serverLsbFirst != (QSysInfo::ByteOrder == QSysInfo::LittleEndian)) return false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format))
        if (format.data->depth == depth) return format.data->bits_per_pixel == 32;
    return false;
}

// Every request sent before has been carried out when this returns.
void Sync(xcb_connection_t* connection)
{
    // The server answers in the order of the requests, so this reply comes after everything queued
    // earlier. Its content is of no interest.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Whether `serial` has been written to the marker, which shows `marker`: it is not ahead of it,
// counting modulo 2^24 (a number more than half the range ahead is behind).
bool Reached(std::uint32_t marker, std::uint32_t serial)
{
    // Marker 0xFFFFFE and serial 1 give 3: the serial was issued after the wrap and is not
    // reached. Marker 2 and serial 0xFFFFFF give 0xFFFFFD, more than half the range, so that
    // serial is passed.
    const std::uint32_t ahead = (serial - marker) & kNumberMask;
    return ahead == 0 || ahead > kNumberMask / 2;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget* window, QSize size, Copies copies)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->isWindow() || window->devicePixelRatio() != 1 || size.isEmpty())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    if (!connection) return nullptr;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        nullptr),
        &std::free);
    if (!attributes) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t depth = DepthOfRgbVisual(setup, attributes->visual);
    if (!HoldsRgb32(setup, depth)) return nullptr;
    std::unique_ptr<X11Presenter> presenter(new X11Presenter(connection, id, depth, size));
    // When sharing fails, ShareBuffers has undone its own work, so the single pixmap starts from
    // an empty buffer list.
    if (copies == Copies::OnServerOnly || !presenter->ShareBuffers()) {
        Buffer& pixmap = presenter->buffers_.emplace_back();
        const std::uint32_t server = xcb_generate_id(connection);
        // The id is stored in the buffer only once the server has accepted the pixmap; on failure
        // the destructor finds 0 there and frees nothing.
        if (!Accepted(connection, xcb_create_pixmap_checked(connection, depth, server, id,
                                                            std::uint16_t(size.width()),
                                                            std::uint16_t(size.height()))))
            return nullptr;
        pixmap.pixmap = server;
        presenter->pixmapGc_ = xcb_generate_id(connection);
        xcb_create_gc(connection, presenter->pixmapGc_, pixmap.pixmap, 0, nullptr);
    }
    // New pixmaps hold nothing of the picture yet, so the first use of each buffer writes it
    // whole.
    presenter->SetWholeStale();
    return presenter;
}

X11Presenter::X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth,
                           QSize size)
    : connection_(connection),
      window_(window),
      depth_(depth),
      size_(size),
      windowGc_(xcb_generate_id(connection)),
      // In 4-byte units, without BIG-REQUESTS: 16 kB at least, 256 kB on most servers.
      largestRequest_(std::size_t(xcb_get_setup(connection)->maximum_request_length) * 4)
{
    // A copy from a pixmap would otherwise send an event after every refresh.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, windowGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

// The marker first: written once through the server and read back from our memory, it shows
// that the server maps the same memory (a remote server may take a segment and mean another).
bool X11Presenter::ShareBuffers()
{
    // This must come before any MIT-SHM request: xcb shuts down the connection when a request
    // names an extension the server lacks.
    if (!xcb_get_extension_data(connection_, &xcb_shm_id)->present) return false;
    const Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr),
        &std::free);
    if (!version || !version->shared_pixmaps || version->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP)
        return false;
    // Descriptor passing came with 1.2: version 1.1 gives false, 1.2 and 2.0 give true.
    const bool passFd =
        version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
    // Attaches a segment and lays a pixmap over it from offset 0. On failure the result is null
    // and the pixmap id 0, which the clean-up below relies on to free only pixmaps that exist.
    const auto sharedPixmap = [&](std::size_t bytes, QSize size, std::uint32_t* pixmap) {
        auto segment = X11SharedSegment::Attach(connection_, bytes, passFd);
        if (!segment) return segment;
        *pixmap = xcb_generate_id(connection_);
        if (!Accepted(connection_, xcb_shm_create_pixmap_checked(
                                       connection_, *pixmap, window_, std::uint16_t(size.width()),
                                       std::uint16_t(size.height()), depth_, segment->Id(), 0))) {
            *pixmap = 0;
            segment.reset();
        }
        return segment;
    };

    constexpr std::size_t kMarkerBytes = 4096;
    marker_ = sharedPixmap(kMarkerBytes, QSize(1, 1), &markerPixmap_);
    if (!marker_) return false;
    pixmapGc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, pixmapGc_, markerPixmap_, 0, nullptr);
    // Fresh segments are zero-filled, so the probe number can appear in our mapping only if the
    // server wrote to the same memory. Without the Sync the marker could be read before the
    // request was carried out.
    PutMarker(kProbeNumber);
    Sync(connection_);
    // Counting goes on from what the marker shows, so the first refresh is number 0x5A3C97 and
    // compares as ahead of it.
    number_ = kProbeNumber;
    bool shared = Marker() == kProbeNumber;
    // Four bytes a pixel and no padding between rows: 1920 x 1080 takes 8,294,400 bytes.
    // BringUpToDate counts on the same layout.
    const std::size_t pictureBytes = std::size_t(size_.width()) * std::size_t(size_.height()) * 4;
    for (int i = 0; shared && i < kBuffers; ++i) {
        Buffer& buffer = buffers_.emplace_back();
        buffer.memory = sharedPixmap(pictureBytes, size_, &buffer.pixmap);
        shared = buffer.memory != nullptr;
    }
    if (shared) return true;
    // Takes back everything made above. The ids go to 0 and marker_ to null, because the
    // destructor, Free and SharesMemory go by them.
    for (const Buffer& buffer : buffers_)
        if (buffer.pixmap) xcb_free_pixmap(connection_, buffer.pixmap);
    buffers_.clear();
    xcb_free_gc(connection_, std::exchange(pixmapGc_, 0));
    xcb_free_pixmap(connection_, std::exchange(markerPixmap_, 0));
    marker_.reset();
    return false;
}

X11Presenter::~X11Presenter()
{
    xcb_free_gc(connection_, windowGc_);
    if (pixmapGc_) xcb_free_gc(connection_, pixmapGc_);
    for (const Buffer& buffer : buffers_)
        if (buffer.pixmap) xcb_free_pixmap(connection_, buffer.pixmap);
    if (markerPixmap_) xcb_free_pixmap(connection_, markerPixmap_);
    // The segments are released here rather than by the members' own destruction, so that their
    // detach requests are queued before the flush and go out with it. The pixmaps lying in them
    // are freed first.
    buffers_.clear();
    marker_.reset();
    xcb_flush(connection_);
}

bool X11Presenter::Put(const QImage& picture, QPoint at, const Damage& parts, const QRect& clip)
{
    if (picture.size() != size_ || picture.format() != QImage::Format_RGB32) return false;
    // A picture is known by the address of its pixels. Another address means that the stale damage
    // collected so far says nothing about this picture, so every buffer is to be written anew.
    if (picture.constBits() != pictureBits_) {
        SetWholeStale();
        pictureBits_ = picture.constBits();
    }
    // Recorded before anything is clipped or skipped: parts out of view, and those of the buffer
    // not chosen, are still owed to the buffers later.
    Missed(parts);
    // The clip moves from window to picture coordinates. With the picture at (10, 20), a 100 x 100
    // clip at the window's origin leaves the picture's first 90 columns and 80 rows, if it is that
    // large.
    const QRect inView = picture.rect() & clip.translated(-at);
    Damage shown;
    for (const QRect& part : parts) shown.Add(part & inView);
    if (shown.IsEmpty()) return true;
    bool free = false;
    Buffer& buffer = Choose(&free);
    BringUpToDate(buffer, picture, free);
    // The copy has to be queued after the buffer's changes and before the marker's number; a
    // number sent earlier would declare the buffer free while the server may still read it.
    CopyToWindow(buffer, shown, at);
    MarkCopied(buffer);
    xcb_flush(connection_);
    return true;
}

// Not clipped to the window: a buffer holds the whole picture, whatever part of it is in view.
void X11Presenter::Missed(const Damage& parts)
{
    for (Buffer& buffer : buffers_)
        for (const QRect& part : parts) buffer.stale.Add(part);
}

void X11Presenter::SetWholeStale()
{
    for (Buffer& buffer : buffers_) buffer.stale = Damage(QRect(QPoint(0, 0), size_));
}

bool X11Presenter::Free(const Buffer& buffer) const
{
    // A pixmap without memory is changed only by requests, which the server carries out in order,
    // so it never has to be waited for. The test also comes first because such a presenter has no
    // marker to read.
    return !buffer.memory || !buffer.copied || Reached(Marker(), buffer.lastCopy);
}

// The newest buffer first, which lacks only this refresh's parts; the other one any it missed.
X11Presenter::Buffer& X11Presenter::Choose(bool* free)
{
    const std::size_t count = buffers_.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Steps back from the newest; adding count keeps the unsigned difference from wrapping.
        // With newest_ 0 and two buffers the order is 0, then (0 + 2 - 1) % 2 = 1.
        const std::size_t i = (newest_ + count - k) % count;
        if (Free(buffers_[i])) {
            newest_ = i;
            *free = true;
            return buffers_[i];
        }
    }
    *free = false;
    // No buffer is free: newest_ stays, and `free` false makes BringUpToDate send the changes as
    // requests instead of touching the memory.
    return buffers_[newest_];
}

// Into shared memory while the server reads nothing from it; otherwise through the socket, after
// the requests that still read it.
void X11Presenter::BringUpToDate(Buffer& buffer, const QImage& picture, bool free)
{
    const bool direct = buffer.memory && free;
    const auto stride = std::size_t(size_.width());
    // Writes all that is stale, in view or not, so the buffer may count as holding the whole
    // picture when the damage is cleared at the end.
    for (const QRect& stale : buffer.stale) {
        const QRect part = stale & picture.rect();
        if (part.isEmpty()) continue;
        if (!direct) {
            PutRows(buffer.pixmap, picture, part);
            continue;
        }
        auto* memory = static_cast<std::uint32_t*>(buffer.memory->Memory());
        const std::size_t rowBytes = std::size_t(part.width()) * sizeof(std::uint32_t);
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(
                memory + std::size_t(y) * stride + std::size_t(part.left()),
                reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y)) + part.left(),
                rowBytes);
    }
    buffer.stale = Damage();
}

// One request: a single rectangle as it is, several as their bounds under clip rectangles.
void X11Presenter::CopyToWindow(const Buffer& buffer, const Damage& shown, QPoint at)
{
    // Put returns early on empty damage, so there is a first rectangle.
    QRect copied = *shown.begin();
    if (shown.Count() == 1) {
        // clipped_ remembers whether the context still carries an earlier refresh's rectangles,
        // which would cut this copy. Successive single-rectangle refreshes send no request for it.
        if (clipped_) {
            const std::uint32_t none = XCB_NONE;
            xcb_change_gc(connection_, windowGc_, XCB_GC_CLIP_MASK, &none);
            clipped_ = false;
        }
    } else {
        // On the stack: a damage holds a few rectangles, and a refresh allocates nothing.
        std::array<xcb_rectangle_t, Damage::kMostRects> clip{};
        std::size_t count = 0;
        for (const QRect& part : shown)
            clip[count++] = {std::int16_t(part.x() + at.x()), std::int16_t(part.y() + at.y()),
                             std::uint16_t(part.width()), std::uint16_t(part.height())};
        // The clip applies to the destination, hence window coordinates. For 10 x 10 parts at (0,
        // 0) and (50, 50) the copy spans 60 x 60, but only those two squares of the window change.
        xcb_set_clip_rectangles(connection_, XCB_CLIP_ORDERING_UNSORTED, windowGc_, 0, 0,
                                std::uint32_t(count), clip.data());
        clipped_ = true;
        copied = shown.Bounds();
    }
    xcb_copy_area(connection_, buffer.pixmap, window_, windowGc_, std::int16_t(copied.x()),
                  std::int16_t(copied.y()), std::int16_t(copied.x() + at.x()),
                  std::int16_t(copied.y() + at.y()), std::uint16_t(copied.width()),
                  std::uint16_t(copied.height()));
}

void X11Presenter::MarkCopied(Buffer& buffer)
{
    if (!buffer.memory) return;
    // 0xFFFFFF is followed by 0, which Reached allows for.
    number_ = (number_ + 1) & kNumberMask;
    buffer.lastCopy = number_;
    buffer.copied = true;
    PutMarker(number_);
}

void X11Presenter::PutMarker(std::uint32_t number)
{
    // The data is a single pixel of 32 bits, the format HoldsRgb32 insisted on, so the number
    // lands in the marker's memory in the host's byte order.
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, markerPixmap_, pixmapGc_, 1, 1, 0, 0, 0,
                  depth_, sizeof number, reinterpret_cast<const std::uint8_t*>(&number));
}

// The server writes the marker while we read it.
std::uint32_t X11Presenter::Marker() const
{
    // Acquire keeps the writes into a buffer from being moved ahead of the read that found it
    // free. The mask drops the top byte, which is no part of a 24-bit pixel.
    return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(marker_->Memory()))
               .load(std::memory_order_acquire) &
           kNumberMask;
}

// One request holds as many whole rows as the server takes in a request.
void X11Presenter::PutRows(std::uint32_t to, const QImage& picture, const QRect& part)
{
    const std::size_t width = std::size_t(part.width());
    const std::size_t rowBytes = width * sizeof(std::uint32_t);
    const std::size_t header = sizeof(xcb_put_image_request_t);
    // With 262,140 bytes a request, a 24-byte header and rows of 1000 pixels, (262,140 - 24) /
    // 4000 gives 65 rows; a part 200 rows high goes out as 65, 65, 65 and 5.
    const int rowsPerRequest =
        largestRequest_ > header ? int((largestRequest_ - header) / rowBytes) : 0;
    if (rowsPerRequest < 1) return;
    for (int top = part.top(); top <= part.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, part.bottom() + 1 - top);
        // rows_ is a member so that its memory serves again in later requests and refreshes.
        rows_.resize(width * std::size_t(rows));
        for (int row = 0; row < rows; ++row)
            std::memcpy(rows_.data() + std::size_t(row) * width,
                        reinterpret_cast<const std::uint32_t*>(picture.constScanLine(top + row)) +
                            part.left(),
                        rowBytes);
        // The rows were packed without gaps because PutImage takes no stride. xcb is done with the
        // data when the call returns, so the next turn may overwrite it.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, to, pixmapGc_,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(part.left()), static_cast<std::int16_t>(top), 0,
                      depth_, static_cast<std::uint32_t>(rowBytes * std::size_t(rows)),
                      reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
}

}  // namespace platform
