#include "document/FileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/threads/WindowThread.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kTemporaryStart = ".gearpen-", kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;
// While it is written, a file that replaces another is its owner's alone; it takes the old
// file's permissions when it is complete. A new file has the usual ones (less the umask).
constexpr mode_t kReplacingMode = 0600, kNewMode = 0666;

std::string TemporaryName()
{
    char digits[kTemporaryDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", QRandomGenerator::global()->generate());
    return std::string(kTemporaryStart) + digits + std::string(kTemporaryEnd);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != kTemporaryStart.size() + kTemporaryDigits + kTemporaryEnd.size() ||
        !name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd))
        return false;
    return std::ranges::all_of(name.substr(kTemporaryStart.size(), kTemporaryDigits), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// A writer holds its file locked until the file has its name: a lock that can be had has no
// writer.
bool Lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

std::string SelfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether this is the program's first save into the folder. Leftovers come from writers that
// ended before, and listing a folder of ten thousand files takes milliseconds, as long as a whole
// small save: a folder is swept once a run. A folder is known by its device, its inode and the
// moment it was made, since a new folder may have the inode of one removed.
bool FirstSaveInto(int folder)
{
    platform::AssertWindowThread();
    using Folder =
        std::tuple<std::uint32_t, std::uint32_t, std::uint64_t, std::int64_t, std::uint32_t>;
    static std::set<Folder> swept;
    struct statx status {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) != 0) return true;
    const bool born = (status.stx_mask & STATX_BTIME) != 0;
    return swept
        .emplace(status.stx_dev_major, status.stx_dev_minor, status.stx_ino,
                 born ? status.stx_btime.tv_sec : 0, born ? status.stx_btime.tv_nsec : 0)
        .second;
}

// Removes the temporary files of writers that ended before their save did (killed, or the
// system stopped); never one a living writer holds.
void SweepLeftovers(int folder)
{
    if (!FirstSaveInto(folder)) return;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const int fd =
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && Lock(fd))
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}

// As editors and cp keep them: the owner and group where this process may set them, else the
// group alone. Before the permissions, which a change of owner may take set-id bits from.
void KeepOwner(int fd, const SaveTarget::Existing& replaced)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 ||
        (status.st_uid == replaced.owner && status.st_gid == replaced.group))
        return;
    if (::fchown(fd, replaced.owner, replaced.group) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), replaced.group) != 0) {
        // Neither is this process's to set: the file is its own, as a new one would be.
    }
}

}  // namespace

FileWriter::FileWriter(const SaveTarget& target) : target_(target) {}

FileWriter::~FileWriter() { cancelWriting(); }

bool FileWriter::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) return false;
    SweepLeftovers(target_.Folder());
    // Where no unnamed file can be made (a file system without them, a folder removed), a named
    // one: where that fails too, it fails for the reason users know ("No such file or directory").
    int error = CreateUnnamed();
    if (error != 0) error = CreateNamed();
    if (error == 0) {
        held_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (held_ < 0) error = errno;
    }
    if (error != 0) {
        setErrorString(SystemErrorText(error));
        Release();
        return false;
    }
    error_ = 0;
    return QIODevice::open(WriteOnly | Unbuffered);
}

int FileWriter::CreateUnnamed()
{
    const mode_t mode = target_.Replaced() ? kReplacingMode : kNewMode;
    const int fd = ::openat(target_.Folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    // It is named through /proc; without it, the file system might as well have none.
    struct stat status {};
    if (::stat(SelfPath(fd).c_str(), &status) != 0) {
        ::close(fd);
        return EOPNOTSUPP;
    }
    // Before it ever has a name.
    Lock(fd);
    fd_ = fd;
    return 0;
}

int FileWriter::CreateNamed()
{
    const mode_t mode = target_.Replaced() ? kReplacingMode : kNewMode;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName();
        const int fd = ::openat(target_.Folder(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        // A sweep that took it for a leftover between its making and its lock removed it. A
        // file system without locks has no sweeps either.
        struct stat status {};
        const bool held = Lock(fd) || errno != EWOULDBLOCK;
        if (held && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            fd_ = fd;
            temporary_ = std::move(name);
            return 0;
        }
        ::close(fd);
    }
    return EEXIST;
}

qint64 FileWriter::readData(char*, qint64) { return -1; }

qint64 FileWriter::writeData(const char* data, qint64 size)
{
    if (error_ != 0) return -1;
    for (qint64 done = 0; done < size;) {
        const ssize_t written = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail(written < 0 ? errno : EIO);
            return -1;
        }
        done += written;
    }
    return size;
}

void FileWriter::Fail(int error)
{
    error_ = error;
    setErrorString(SystemErrorText(error));
}

bool FileWriter::commit()
{
    if (fd_ < 0) return false;
    if (const auto& replaced = target_.Replaced(); replaced && error_ == 0) {
        KeepOwner(fd_, *replaced);
        if (::fchmod(fd_, replaced->mode) != 0) Fail(errno);
        // It reaches the disk before its name does, so that a crash leaves the old contents or
        // the new, never an empty file. A new file is not synced: a crash can lose nothing that
        // was there, and a gallery of new files would wait for the disk at each.
        if (error_ == 0 && ::fsync(fd_) != 0) Fail(errno);
    }
    // Closed before it is named, so that a network file system reports what it failed to write;
    // after EINTR the descriptor is released all the same on Linux.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR && error_ == 0) Fail(errno);
    if (error_ == 0) {
        if (const int error = Name(); error != 0) Fail(error);
    }
    QIODevice::close();
    if (error_ != 0) {
        Release();
        return false;
    }
    temporary_.clear();
    Release();
    return true;
}

int FileWriter::Name()
{
    const int folder = target_.Folder();
    if (temporary_.empty()) {
        // The unnamed file: a new one takes the name at once, one that replaces another a
        // temporary name first, which it leaves for the target's at once.
        const std::string self = SelfPath(held_);
        const auto link = [&](const std::string& name) {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
        };
        if (!target_.Replaced()) {
            const int error = link(target_.Name());
            if (error != EEXIST) return error;
        }
        int error = EEXIST;
        for (int attempt = 0; error == EEXIST && attempt < kNameAttempts; ++attempt) {
            temporary_ = TemporaryName();
            error = link(temporary_);
        }
        if (error != 0) {
            temporary_.clear();
            return error;
        }
    }
    return ::renameat(folder, temporary_.c_str(), folder, target_.Name().c_str()) == 0 ? 0 : errno;
}

void FileWriter::Release()
{
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlinkat(target_.Folder(), temporary_.c_str(), 0);
    temporary_.clear();
    // Last: its lock keeps sweeps away from the temporary name until it is gone.
    if (held_ >= 0) ::close(std::exchange(held_, -1));
}

void FileWriter::cancelWriting()
{
    if (fd_ < 0 && held_ < 0) return;
    Release();
    QIODevice::close();
}
