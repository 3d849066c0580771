#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "LineSplitter.h"

// A failure to read or close the script file, or a use of it while it is closed.
class ScriptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The script file, read line by line as bytes. It is opened on one thread and read and closed on
// another, never at the same time, so it takes no lock.
class ScriptFile : private ByteSource {
public:
    // Lines longer than the bound are read to their end without being kept (LineSplitter).
    explicit ScriptFile(std::size_t maxLineBytes = kMaxLineBytes);
    ~ScriptFile() override;
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Opens the file for reading only (closing any file open before); false on any failure and
    // for anything but a regular file (a device, a FIFO, a folder), without waiting on it.
    bool Open(const std::string& path) noexcept;
    // Reads the script from memory instead, as a picture that carries its script gives it.
    bool OpenBytes(std::string bytes, const std::string& name) noexcept;
    bool IsOpen() const { return fd_ >= 0 || memory_.has_value(); }
    // True at the end of the file or before a Ctrl-Z. Throws ScriptFileError.
    bool AtEnd();
    // Throws ScriptFileError.
    std::string ReadLine();
    // Does nothing when no file is open. Throws ScriptFileError.
    void Close();

private:
    std::string_view Next() override;
    LineSplitter& Lines();
    void Release() noexcept;

    int fd_ = -1;
    std::string path_;
    std::vector<char> buffer_;
    std::optional<std::string> memory_;
    bool memoryRead_ = false;
    std::size_t maxLineBytes_;
    std::optional<LineSplitter> lines_;
};
