#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "scriptfile/ByteSource.h"
#include "scriptfile/LineBound.h"
#include "scriptfile/LineSplitter.h"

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
    ScriptFile() : ScriptFile(kMaxLineBytes) {}
    explicit ScriptFile(std::size_t maxLineBytes);
    ~ScriptFile() override;
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Opens the file for reading only (closing any file open before); false on any failure and
    // for anything but a regular file (a device, a FIFO, a folder), without waiting on it.
    bool Open(const std::string& path) noexcept;
    // Reads the script from memory instead, as a picture that carries its script gives it.
    bool OpenBytes(std::string bytes, const std::string& name) noexcept;
    // Where nothing waits on the reader (batch mode): a descriptor handed over, of any file but a
    // folder, FIFOs and pipes included (a FIFO opened without waiting waits for its writer as it
    // is read). A file that is not a regular one has no size to bound it, so a line of it may
    // hold at most kMaxStreamLineBytes, not counting its line end. Closed on failure.
    std::error_code OpenDescriptor(int fd, const std::string& name) noexcept;
    static constexpr std::size_t kMaxStreamLineBytes = 1 << 20;
    bool IsOpen() const { return fd_ >= 0 || memory_.has_value(); }
    // Opened by OpenDescriptor on what is not a regular file (a pipe, a FIFO, a terminal).
    bool IsStream() const { return streamLines_.has_value(); }
    // True at the end of the file or before a Ctrl-Z. Throws ScriptFileError.
    bool AtEnd();
    // Throws ScriptFileError.
    std::string ReadLine();
    // The line ReadLine reads or read last, counted from 1 (0 before the first); kept after Close.
    std::int64_t LineNumber() const { return lineNumber_; }
    // Does nothing when no file is open. Throws ScriptFileError.
    void Close();

private:
    std::string_view Next() override;
    LineSplitter& Lines();
    void Release() noexcept;
    std::error_code Adopt(int fd, const std::string& name, bool regularOnly) noexcept;

    int fd_ = -1;
    std::string path_;
    std::vector<char> buffer_;
    std::optional<std::string> memory_;
    bool memoryRead_ = false;
    std::size_t maxLineBytes_;
    std::optional<LineSplitter> lines_;
    std::int64_t lineNumber_ = 0;
    std::optional<LineBound> streamLines_;  // the bound of a stream's lines
};
