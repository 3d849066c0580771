#include "platform/widgets/CloseWhileModal.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The ICCCM close request: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    CloseRequestFilter(QWidget* window, xcb_connection_t* connection)
        : window_(window),
          protocols_(Atom(connection, "WM_PROTOCOLS")),
          deleteWindow_(Atom(connection, "WM_DELETE_WINDOW"))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Without a modal box Qt delivers the close itself.
        if (type != "xcb_generic_event_t" || !window_ || !QGuiApplication::modalWindow())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_ || client->window != window_->internalWinId())
            return false;
        window_->close();
        return true;
    }

private:
    QPointer<QWidget> window_;
    const xcb_atom_t protocols_;
    const xcb_atom_t deleteWindow_;
};

}  // namespace

void CloseEvenUnderModalBox(QWidget* window)
{
    // The offscreen platform offers the interface without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    // Lives as long as the application, which never tears down before the process ends.
    qGuiApp->installNativeEventFilter(new CloseRequestFilter(window, x11->connection()));
}

}  // namespace platform
