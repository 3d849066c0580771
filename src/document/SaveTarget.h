#pragma once

// Where a file is saved: its folder, held open as a descriptor, and a name in that folder. Names
// are the file system's bytes, so folders whose names are not UTF-8 work as well as any other;
// the QString forms are only for messages. A regular file the name holds may be replaced when
// the user may write it. Failures throw FigureFileError.

#include <sys/types.h>

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Why a system call failed, as messages say it: the C library's words, the full disk our own.
QString SystemErrorText(int error);
// The extension of a name, lower-cased, which gives a file's type.
QString SuffixOf(const QString& name);

class SaveTarget {
public:
    // A name the user chose in a dialog. A symbolic link there is followed to the file it names,
    // as other programs' save dialogs do.
    static SaveTarget ChosenPath(const QString& path);
    // The SAVE= name of a script (Shift-JIS, as written), taken from the script file's folder. It
    // stays inside that folder: no absolute name, no "..", no NUL byte, no symbolic link on the
    // way or at the end; subfolders must exist.
    static SaveTarget InScriptFolder(const std::string& scriptPath, std::string_view name);

    SaveTarget(SaveTarget&& other) noexcept;
    SaveTarget& operator=(SaveTarget&&) = delete;
    ~SaveTarget();

    int Folder() const { return folder_; }
    const std::string& Name() const { return name_; }
    // The whole name as messages show it.
    const QString& Shown() const { return shown_; }
    // The extension of the name as given, lower-cased, which gives the file's type.
    const QString& Suffix() const { return suffix_; }
    // The regular file the name holds now, which a save replaces; none for a new file.
    struct Existing {
        mode_t mode;  // its permissions
        uid_t owner;
        gid_t group;
    };
    const std::optional<Existing>& Replaced() const { return replaced_; }

private:
    // Takes the folder's descriptor, which it closes when it refuses the name.
    SaveTarget(int folder, std::string name, QString shown, QString suffix);

    int folder_;
    std::string name_;
    QString shown_;
    QString suffix_;
    std::optional<Existing> replaced_;
};
