#include "platform/graphics/X11Presenter.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint32_t kRedMask = 0xFF0000;
constexpr std::uint32_t kGreenMask = 0x00FF00;
constexpr std::uint32_t kBlueMask = 0x0000FF;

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
    return 0;
}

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

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget* window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->isWindow() || window->devicePixelRatio() != 1) return nullptr;
    xcb_connection_t* connection = x11->connection();
    if (!connection) return nullptr;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        nullptr),
        &std::free);
    if (!attributes) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const std::uint8_t depth = DepthOfRgbVisual(setup, attributes->visual);
    if (!HoldsRgb32(setup, depth)) return nullptr;
    return std::unique_ptr<X11Presenter>(new X11Presenter(connection, id, depth));
}

X11Presenter::X11Presenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : connection_(connection),
      window_(window),
      depth_(depth),
      gc_(xcb_generate_id(connection)),
      // In 4-byte units, without BIG-REQUESTS: 16 kB at least, 256 kB on most servers.
      largestRequest_(std::size_t(xcb_get_setup(connection)->maximum_request_length) * 4)
{
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11Presenter::~X11Presenter()
{
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

void X11Presenter::Put(const QImage& picture, QPoint at, const Damage& parts, const QRect& clip)
{
    for (const QRect& part : parts) {
        const QRect visible = part & picture.rect() & clip.translated(-at);
        if (!visible.isEmpty()) PutRows(picture, visible, visible.topLeft() + at);
    }
    xcb_flush(connection_);
}

// One request holds as many whole rows as the server takes in a request.
void X11Presenter::PutRows(const QImage& picture, const QRect& part, QPoint to)
{
    const std::size_t width = std::size_t(part.width());
    const std::size_t rowBytes = width * sizeof(std::uint32_t);
    const std::size_t header = sizeof(xcb_put_image_request_t);
    const int rowsPerRequest =
        largestRequest_ > header ? int((largestRequest_ - header) / rowBytes) : 0;
    if (rowsPerRequest < 1) return;
    for (int top = part.top(); top <= part.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, part.bottom() + 1 - top);
        rows_.resize(width * std::size_t(rows));
        for (int row = 0; row < rows; ++row)
            std::memcpy(rows_.data() + std::size_t(row) * width,
                        reinterpret_cast<const std::uint32_t*>(picture.constScanLine(top + row)) +
                            part.left(),
                        rowBytes);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(to.x()),
                      static_cast<std::int16_t>(to.y() + top - part.top()), 0, depth_,
                      static_cast<std::uint32_t>(rowBytes * std::size_t(rows)),
                      reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
}

}  // namespace platform
