#pragma once

// Memory that this program and the X server both map, attached as an MIT-SHM segment: a memfd
// passed over the connection's socket (MIT-SHM 1.2), or else a System V segment, which every
// MIT-SHM server takes. Attaching makes one round trip, once; the memory is the program's to
// read and write, and the server's through the requests that name the segment.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Sends a checked request and waits for the server's verdict on it: one round trip.
bool Accepted(xcb_connection_t* connection, xcb_void_cookie_t request);

class X11SharedSegment {
public:
    // The segment, zero-filled; null when the server attaches neither kind. A memfd goes only
    // over a local (Unix) socket: passing one over TCP would break the connection.
    static std::unique_ptr<X11SharedSegment> Attach(xcb_connection_t* connection, std::size_t bytes,
                                                    bool passFd);
    // Detaches it; the server's mapping goes once it has carried out the requests before.
    ~X11SharedSegment();
    X11SharedSegment(const X11SharedSegment&) = delete;
    X11SharedSegment& operator=(const X11SharedSegment&) = delete;

    std::uint32_t Id() const { return id_; }
    void* Memory() const { return memory_; }

private:
    enum class Kind { Fd, SystemV };
    X11SharedSegment(xcb_connection_t* connection, std::uint32_t id, void* memory,
                     std::size_t bytes, Kind kind);
    static std::unique_ptr<X11SharedSegment> AttachFd(xcb_connection_t* connection,
                                                      std::size_t bytes);
    static std::unique_ptr<X11SharedSegment> AttachSystemV(xcb_connection_t* connection,
                                                           std::size_t bytes);

    xcb_connection_t* connection_;
    std::uint32_t id_;
    void* memory_;
    std::size_t bytes_;
    Kind kind_;
};

}  // namespace platform
