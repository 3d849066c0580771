#include "ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The system's reason follows in its own words (in the C library's language).
std::string Describe(const char* what, const std::string& path, int error)
{
    return "スクリプトファイル「" + path + "」を" + what + "（" +
           std::generic_category().message(error) + "）";
}

bool ClearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // Only the one flag is taken out; the other status flags are written back as they were read.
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
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !ClearNonBlocking(fd)) {
        ::close(fd);
        return false;
    }
    try {
        path_ = path;
    } catch (...) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    lines_.emplace(static_cast<ByteSource&>(*this), maxLineBytes_);
    return true;
}

bool ScriptFile::AtEnd() { return Lines().AtEnd(); }

std::string ScriptFile::ReadLine() { return Lines().ReadLine(); }

void ScriptFile::Close()
{
    if (!IsOpen()) return;
    // The members are cleared before the close, so even when it throws the object counts as closed
    // and the descriptor is not closed a second time.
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
    do {
        count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw ScriptFileError(Describe("読み込めません", path_, errno));
    return {buffer_.data(), static_cast<std::size_t>(count)};
}
