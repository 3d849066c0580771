/*
 * Starts a private Xvfb with an openbox on it and gives the tests an outside client's view of that
 * display: window search, property reads, pixel grabs, close requests and xdotool runs.
 * StartServer has to come first, because it sets DISPLAY, which both the xcb connection used here
 * and the processes started later read. That connection is separate from Qt's, so a query sees
 * only what the server has already carried out for the program. A failed query yields an empty or
 * zero result rather than an error.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace x11 {
namespace {

// Set for the processes a test starts (death tests, the program), which use the same server.
constexpr const char* kOwnedDisplay = "GEARPEN_X11_DISPLAY";
// Spent separately on Xvfb and on openbox, so a failing start can take about 20 seconds.
constexpr auto kStartLimit = std::chrono::seconds(10);

// Both stay 0 in a process that found the server through the environment, so its StopServer leaves
// the shared server running.
pid_t serverPid = 0;
pid_t managerPid = 0;

// fork rather than posix_spawn, for PR_SET_PDEATHSIG; called before the application starts any
// thread. `keepFd` stays open in the child, every other output goes to /dev/null.
pid_t Start(std::vector<std::string> arguments, int keepFd)
{
    // The pointers lead into `arguments`, a copy owned by this call, and the list must end in a
    // null for execvp.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    // The parent leaves here, also with -1 when fork fails; only the child goes on.
    if (pid != 0) return pid;
    // Survives the exec, so a test run that crashes leaves no server or manager behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (fd != keepFd) dup2(null, fd);
    execvp(argv[0], argv.data());
    // _exit rather than exit: the child must not run the parent's exit handlers or flush its
    // copied stdio buffers.
    _exit(127);
}

// Reads the display number Xvfb writes once it accepts connections.
std::string ReadDisplay(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // A timeout and a failed poll both return to the deadline check, at most about 100 ms
        // late.
        if (poll(&ready, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        // End of file means that Xvfb has gone without finishing its line; there is no point in
        // waiting for the deadline.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Only a complete line counts: "9", "9", newline gives "99", while digits without the
        // newline give an empty string.
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

xcb_connection_t* Connection()
{
    // Opened on the first call with the DISPLAY of that moment and kept from then on.
    static xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    return connection;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

xcb_atom_t Atom(const char* name)
{
    auto cookie = xcb_intern_atom(Connection(), 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(Connection(), cookie, nullptr), &free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&free)>;

// The length counts 32-bit units. A property the window lacks still gets a reply, with format 0,
// so callers check the format as well as null.
PropertyReply Property(xcb_window_t window, const char* name)
{
    // Up to 4 MB: a window's icons at several sizes are long.
    auto cookie = xcb_get_property(Connection(), 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY,
                                   0, 1 << 20);
    return PropertyReply(xcb_get_property_reply(Connection(), cookie, nullptr), &free);
}

bool ManagerRunning() { return !Property32(Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

QString Utf8Property(xcb_window_t window, const char* name)
{
    const PropertyReply reply = Property(window, name);
    if (!reply || reply->format != 8) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// Depth first through all descendants, since a window manager puts a client's window inside a
// frame of its own. A window that vanishes during the search only ends its own branch.
std::uint32_t FindIn(xcb_window_t parent, pid_t pid, const QString& title)
{
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), parent), nullptr), &free);
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const std::vector<std::uint32_t> owner = Property32(children[i], "_NET_WM_PID");
        if (!owner.empty() && owner[0] == static_cast<std::uint32_t>(pid) &&
            Utf8Property(children[i], "_NET_WM_NAME") == title)
            return children[i];
        if (const std::uint32_t found = FindIn(children[i], pid, title)) return found;
    }
    return 0;
}

}  // namespace

bool StartServer(std::string* reason)
{
    if (std::getenv(kOwnedDisplay)) return true;
    int display[2];
    if (pipe(display) != 0) {
        *reason = "no pipe for -displayfd";
        return false;
    }
    serverPid = Start({"Xvfb", "-displayfd", std::to_string(display[1]), "-screen", "0",
                       "1024x768x24", "-nolisten", "tcp"},
                      display[1]);
    // With the parent's copy of the write end open, ReadDisplay would never see end of file if
    // Xvfb died.
    close(display[1]);
    const std::string number = ReadDisplay(display[0]);
    close(display[0]);
    if (number.empty()) {
        *reason = "Xvfb did not start";
        return false;
    }
    const std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv(kOwnedDisplay, name.c_str(), 1);

    managerPid = Start({"openbox", "--sm-disable"}, -1);
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!ManagerRunning()) {
        if (std::chrono::steady_clock::now() > deadline) {
            *reason = "openbox did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void StopServer()
{
    // The manager goes first, while its server still runs. Zeroing each pid makes a second call
    // harmless.
    for (pid_t* pid : {&managerPid, &serverPid}) {
        if (*pid <= 0) continue;
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = 0;
    }
}

std::uint32_t FindWindow(pid_t pid, const QString& title) { return FindIn(Root(), pid, title); }

std::vector<std::uint32_t> Property32(std::uint32_t window, const char* name)
{
    const PropertyReply reply = Property(window, name);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: four frame extents take 16, giving 4 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

QImage Grab(std::uint32_t window)
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr),
        &free);
    if (!geometry) return {};
    auto cookie = xcb_get_image(Connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                geometry->width, geometry->height, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(Connection(), cookie, nullptr), &free);
    if (!image || image->depth != 24) return {};
    // 32 bits a pixel, blue first: the layout of RGB32 on this machine.
    const QImage view(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                      qsizetype(geometry->width) * 4, QImage::Format_RGB32);
    // `view` only borrows the reply's memory, which is freed on return, so the pixels must be
    // copied.
    return view.copy();
}

// The extents come as left, right, top, bottom: a client at (72, 130) with 1, 1, 22, 5 has its
// frame at (71, 108).
QPoint FramePosition(std::uint32_t window)
{
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
        xcb_translate_coordinates_reply(
            Connection(), xcb_translate_coordinates(Connection(), window, Root(), 0, 0), nullptr),
        &free);
    const std::vector<std::uint32_t> frame = Property32(window, "_NET_FRAME_EXTENTS");
    if (!origin || frame.size() != 4) return {};
    return QPoint(origin->dst_x - static_cast<int>(frame[0]),
                  origin->dst_y - static_cast<int>(frame[2]));
}

void AskToClose(std::uint32_t window)
{
    // EWMH: a _NET_CLOSE_WINDOW message to the root; the manager sends the client its
    // WM_DELETE_WINDOW.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_CLOSE_WINDOW");
    message.data.data32[1] = 2;  // from a pager or task bar: the user's own request
    xcb_send_event(Connection(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited, so without the flush the message could stay in the connection's buffer.
    xcb_flush(Connection());
}

pid_t Spawn(const QStringList& command)
{
    std::vector<std::string> strings;
    // All strings are stored before any pointer is taken, as a growing vector moves them. The
    // caller must wait for the returned process.
    for (const QString& word : command) strings.push_back(QFile::encodeName(word).toStdString());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool Xdotool(const QStringList& arguments)
{
    const pid_t pid = Spawn(QStringList{"xdotool"} + arguments);
    int status = 0;
    // The pid check comes first because waitpid with -1 would reap any child, such as the server.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace x11
