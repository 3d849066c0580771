#pragma once

// A file written whole or not at all. QSaveFile buffers what it is given, and when writing its
// buffer fails (a full disk) its commit() still renames the cut file over the old one and reports
// success. Here every write goes straight to the temporary file beside the target and is checked;
// the first failure fails every later write and the commit, and its cause is kept. A file that
// replaces another is synced to the disk before it takes the name; a failure removes it and
// leaves the old file as it was.

#include <QIODevice>
#include <string>

#include "document/SaveTarget.h"

class FileWriter : public QIODevice {
public:
    explicit FileWriter(const SaveTarget& target);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Write-only: creates the temporary file, with the permissions of the file it replaces.
    // False with the cause in errorString().
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // True once a write has failed; errorString() says why.
    bool Failed() const { return error_ != 0; }
    // Renames the file over the target, synced first if it replaces one. False with the cause,
    // the old file kept.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void cancelWriting();

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Fail(int error);

    const SaveTarget& target_;
    std::string temporary_;
    int fd_ = -1;
    int error_ = 0;
};
