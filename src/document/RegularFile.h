#pragma once

// A file opened for reading only when it is a regular file: opening never waits on a FIFO (it
// does not block) and no device is read. Closed by its owner. Qt-free, for the PNG text reader.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

class RegularFile {
public:
    // `path` is the file system's bytes.
    explicit RegularFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        struct stat status {};
        if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) Close();
    }
    ~RegularFile() { Close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Gives the descriptor to a new owner.
    int Release() { return std::exchange(fd_, -1); }

private:
    void Close()
    {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

    int fd_;
};
