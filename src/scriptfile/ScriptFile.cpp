#include "scriptfile/ScriptFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

// The system's reason follows in its own words (in the C library's language).
std::string Describe(const char* what, const std::string& path, int error)
{
    return "スクリプトファイル「" + path + "」を" + what + "（" +
           std::generic_category().message(error) + "）";
}

bool ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

ScriptFile::ScriptFile(std::size_t maxLineBytes) : buffer_(kBufferSize), maxLineBytes_(maxLineBytes)
{
}

ScriptFile::~ScriptFile()
{
    if (fd_ >= 0) ::close(fd_);
}

void ScriptFile::Release() noexcept
{
    if (fd_ >= 0) ::close(fd_);  // a failure to close the old file has no one to be reported to
    fd_ = -1;
    memory_.reset();
    lines_.reset();
    streamLines_.reset();
    lineNumber_ = 0;
}

bool ScriptFile::OpenBytes(std::string bytes, const std::string& name) noexcept
{
    Release();
    try {
        path_ = name;
        memory_ = std::move(bytes);
    } catch (...) {
        return false;
    }
    memoryRead_ = false;
    lines_.emplace(static_cast<ByteSource&>(*this), maxLineBytes_);
    return true;
}

bool ScriptFile::Open(const std::string& path) noexcept
{
    Release();
    if (path.find('\0') != std::string::npos) return false;
    // Only a regular file is read: a device like /dev/zero never ends, a FIFO may wait for ever,
    // a folder has no lines. Without O_NONBLOCK, opening a FIFO would wait for a writer.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    return !Adopt(fd, path, /*regularOnly=*/true);
}

std::error_code ScriptFile::OpenDescriptor(int fd, const std::string& name) noexcept
{
    Release();
    return Adopt(fd, name, /*regularOnly=*/false);
}

std::error_code ScriptFile::Adopt(int fd, const std::string& name, bool regularOnly) noexcept
{
    const auto fail = [fd](std::error_code error) {
        ::close(fd);
        return error;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) return fail({errno, std::generic_category()});
    if (S_ISDIR(status.st_mode)) return fail(std::make_error_code(std::errc::is_a_directory));
    const bool regular = S_ISREG(status.st_mode);
    if (regularOnly && (!regular || !ClearNonBlocking(fd)))
        return fail(std::make_error_code(std::errc::invalid_argument));
    try {
        path_ = name;
    } catch (...) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
    fd_ = fd;
    if (!regular) streamLines_.emplace(kMaxStreamLineBytes);
    lines_.emplace(static_cast<ByteSource&>(*this), maxLineBytes_);
    return {};
}

bool ScriptFile::AtEnd() { return Lines().AtEnd(); }

std::string ScriptFile::ReadLine()
{
    LineSplitter& lines = Lines();
    ++lineNumber_;
    return lines.ReadLine();
}

void ScriptFile::Close()
{
    if (!IsOpen()) return;
    const int fd = fd_;
    fd_ = -1;
    memory_.reset();
    lines_.reset();
    if (fd < 0) return;
    // After EINTR the descriptor is released all the same on Linux.
    if (::close(fd) != 0 && errno != EINTR)
        throw ScriptFileError(Describe("閉じられません", path_, errno));
}

LineSplitter& ScriptFile::Lines()
{
    if (!IsOpen()) throw ScriptFileError("the script file is not open");
    return *lines_;
}

std::string_view ScriptFile::Next()
{
    if (memory_) {
        if (memoryRead_) return {};
        memoryRead_ = true;
        return *memory_;
    }
    ssize_t count = 0;
    for (;;) {
        // A stream may be non-blocking (a FIFO opened without waiting for its writer, where a
        // read before the writer comes sees an end; a standard input someone left so): wait for
        // it as a blocking read on a FIFO opened the usual way would.
        if (IsStream()) {
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, -1);
        }
        count = ::read(fd_, buffer_.data(), buffer_.size());
        if (count >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
    }
    if (count < 0) throw ScriptFileError(Describe("読み込めません", path_, errno));
    const std::string_view chunk(buffer_.data(), static_cast<std::size_t>(count));
    if (streamLines_ && !streamLines_->Take(chunk))
        throw ScriptFileError("スクリプトファイル「" + path_ + "」の行が長すぎます（" +
                              std::to_string(kMaxStreamLineBytes) + " バイトを超えています）");
    return chunk;
}
