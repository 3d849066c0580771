#pragma once

// A tmpfs of its own, a few hundred kilobytes, mounted for one test and unmounted after it, to
// see what a full disk does. Mounting needs root, as CI has; elsewhere it is not mounted and
// says why.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

class SmallDisk {
public:
    explicit SmallDisk(std::size_t kilobytes)
    {
        if (::geteuid() != 0) {
            reason = "mounting a small tmpfs needs root, as CI has";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", Native().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            reason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(Native().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return folder_.path(); }
    QString FilePath(const QString& name) const { return folder_.filePath(name); }

    std::size_t FreeBytes() const
    {
        struct statvfs disk {};
        return ::statvfs(Native().c_str(), &disk) == 0 ? disk.f_bavail * disk.f_frsize : 0;
    }

    // Writes a filler file until at most `room` bytes are left.
    bool Fill(std::size_t room)
    {
        const int fd = ::open((Native() + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'f');
        while (FreeBytes() > room && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        return FreeBytes() <= room;
    }

    std::string reason;  // why it is not mounted

private:
    std::string Native() const { return folder_.path().toStdString(); }

    QTemporaryDir folder_;
    bool mounted_ = false;
};
