/*
 * Creates memory mapped both here and in the X server, and owns it until destruction. Attach tries
 * a memfd where the connection can carry a descriptor and otherwise, or when that fails, a System
 * V segment. Both ways map the memory here first, then ask the server to attach it, and build the
 * owning object only after the server has agreed, so a failure on either side leaves nothing
 * mapped.
 */
#include "platform/graphics/X11PresenterMemory.h"

#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// A failing getsockname counts as no, which leads to the System V way.
bool OnUnixSocket(xcb_connection_t* connection)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

}  // namespace

bool Accepted(xcb_connection_t* connection, xcb_void_cookie_t request)
{
    // Null means success; an error is a malloc'd block that is ours to free.
    xcb_generic_error_t* error = xcb_request_check(connection, request);
    std::free(error);
    return error == nullptr;
}

std::unique_ptr<X11SharedSegment> X11SharedSegment::Attach(xcb_connection_t* connection,
                                                           std::size_t bytes, bool passFd)
{
    if (passFd && OnUnixSocket(connection)) {
        if (auto segment = AttachFd(connection, bytes)) return segment;
    }
    return AttachSystemV(connection, bytes);
}

std::unique_ptr<X11SharedSegment> X11SharedSegment::AttachFd(xcb_connection_t* connection,
                                                             std::size_t bytes)
{
    // Close-on-exec keeps the descriptor out of programs started from this one.
    const int fd = memfd_create("gearpen-picture", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // A new memfd has length 0, and touching a mapping past the file's end raises SIGBUS, so it is
    // given its size first; the added bytes read as zero.
    void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    const std::uint32_t id = xcb_generate_id(connection);
    // xcb closes the descriptor once it has gone over the socket.
    if (!Accepted(connection, xcb_shm_attach_fd_checked(connection, id, fd, /*read_only=*/0))) {
        // Only the mapping is undone: the descriptor went to xcb with the request, and closing it
        // here could close an unrelated one that has taken its number.
        munmap(memory, bytes);
        return nullptr;
    }
    return std::unique_ptr<X11SharedSegment>(
        new X11SharedSegment(connection, id, memory, bytes, Kind::Fd));
}

std::unique_ptr<X11SharedSegment> X11SharedSegment::AttachSystemV(xcb_connection_t* connection,
                                                                  std::size_t bytes)
{
    // IPC_PRIVATE makes a new segment at each call, readable and writable by its owner only.
    const int shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmid < 0) return nullptr;
    void* memory = shmat(shmid, nullptr, 0);
    // shmat's failure is the address -1.
    const bool mapped = reinterpret_cast<std::intptr_t>(memory) != -1;
    const std::uint32_t id = xcb_generate_id(connection);
    // Without a mapping of our own the server is not asked at all.
    const bool attached =
        mapped && Accepted(connection,
                           xcb_shm_attach_checked(connection, id, static_cast<std::uint32_t>(shmid),
                                                  /*read_only=*/0));
    // Both sides have it mapped by now (or never will): the segment goes once both let it go,
    // also when the program is killed.
    shmctl(shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (mapped) shmdt(memory);
        return nullptr;
    }
    return std::unique_ptr<X11SharedSegment>(
        new X11SharedSegment(connection, id, memory, bytes, Kind::SystemV));
}

// Called only once the server has attached the segment, so the destructor can detach without
// asking.
X11SharedSegment::X11SharedSegment(xcb_connection_t* connection, std::uint32_t id, void* memory,
                                   std::size_t bytes, Kind kind)
    : connection_(connection), id_(id), memory_(memory), bytes_(bytes), kind_(kind)
{
}

X11SharedSegment::~X11SharedSegment()
{
    // Only queued here; it goes out at the next flush. Our own mapping ends at once, which does
    // not disturb the server's. munmap needs the length, while shmdt finds it by the address.
    xcb_shm_detach(connection_, id_);
    if (kind_ == Kind::Fd)
        munmap(memory_, bytes_);
    else
        shmdt(memory_);
}

}  // namespace platform
