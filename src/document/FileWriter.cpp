#include "document/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

std::string TemporaryName()
{
    char name[32];
    std::snprintf(name, sizeof name, ".gearpen-%08x.tmp", QRandomGenerator::global()->generate());
    return name;
}

}  // namespace

FileWriter::FileWriter(const SaveTarget& target) : target_(target) {}

FileWriter::~FileWriter() { cancelWriting(); }

bool FileWriter::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) return false;
    for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
        temporary_ = TemporaryName();
        fd_ = ::openat(target_.Folder(), temporary_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        setErrorString(SystemErrorText(errno));
        return false;
    }
    // A private file stays private when it is replaced.
    if (const auto kept = target_.ExistingMode(); kept && ::fchmod(fd_, *kept) != 0) {
        setErrorString(SystemErrorText(errno));
        cancelWriting();
        return false;
    }
    error_ = 0;
    return QIODevice::open(WriteOnly | Unbuffered);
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
    // A file that replaces another reaches the disk before its name does, so that a crash leaves
    // the old contents or the new, never an empty file. A new file is not synced: a crash can
    // lose nothing that was there, and a gallery of new files would wait for the disk at each.
    if (error_ == 0 && target_.ExistingMode() && ::fsync(fd_) != 0) Fail(errno);
    // After EINTR the descriptor is released all the same on Linux.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR && error_ == 0) Fail(errno);
    const int folder = target_.Folder();
    if (error_ == 0 && ::renameat(folder, temporary_.c_str(), folder, target_.Name().c_str()) != 0)
        Fail(errno);
    QIODevice::close();
    if (error_ != 0) {
        ::unlinkat(target_.Folder(), temporary_.c_str(), 0);
        return false;
    }
    return true;
}

void FileWriter::cancelWriting()
{
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    ::unlinkat(target_.Folder(), temporary_.c_str(), 0);
    QIODevice::close();
}
