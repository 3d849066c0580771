#pragma once

// A file written whole or not at all. QSaveFile buffers what it is given, and when writing its
// buffer fails (a full disk) its commit() still renames the cut file over the old one and reports
// success. Here every write goes straight to the new file and is checked; the first failure fails
// every later write and the commit, and its cause is kept. A file that replaces another is synced
// to the disk before it takes the name, with the owner, group and permissions of the old one as
// far as this process may set them; a failure removes it and leaves the old file as it was.
//
// The new file has no name until it is complete (O_TMPFILE), so a writer killed on the way leaves
// nothing behind. Where the file system has no such files, it is written under a temporary name
// beside the target, held locked while its writer lives; the program's first save into a folder
// sweeps it of the ones whose writers are gone. Window thread only.

#include <QIODevice>
#include <string>

#include "document/SaveTarget.h"

class FileWriter : public QIODevice {
public:
    explicit FileWriter(const SaveTarget& target);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Write-only: creates the new file. False with the cause in errorString().
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // True once a write has failed; errorString() says why.
    bool Failed() const { return error_ != 0; }
    // Gives the file the target's name, synced first if it replaces one. False with the cause,
    // the old file kept.
    bool commit();
    // Removes the new file; the target stays as it was.
    void cancelWriting();

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int CreateUnnamed();
    int CreateNamed();
    int Name();
    void Fail(int error);
    void Release();

    const SaveTarget& target_;
    std::string temporary_;  // the name the file has now, if any
    int fd_ = -1;
    int held_ = -1;  // holds the file, and its lock, from its writing closed to its naming
    int error_ = 0;
};
