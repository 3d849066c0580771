/*
 * Turns a name from a dialog or a script into an open folder and a file name inside it, ready for
 * a save. A dialog's path has its final links followed before its folder is opened, while a
 * script's name is checked part by part and walked down one descriptor at a time. Both ways end in
 * the private constructor, which looks at what the name holds now and either records a file to be
 * replaced, accepts a new name or refuses. Exactly one owner holds the folder's descriptor at each
 * step, and refusals are thrown as FigureFileError.
 */
#include "document/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "document/FigureFiles.h"
#include "platform/text/ShiftJis.h"

namespace {

namespace fs = std::filesystem;

// As the kernel allows on a path.
constexpr int kMaxLinks = 40;

[[noreturn]] void Refuse(const QString& shown, const QString& reason)
{
    throw FigureFileError::CannotSave(shown, reason);
}

[[noreturn]] void RefuseLink(const QString& shown)
{
    Refuse(shown, QStringLiteral("シンボリックリンクを通しては保存できません"));
}

QString ShownPath(const fs::path& path) { return QFile::decodeName(QByteArray(path.c_str())); }

// The name as written, a NUL byte shown as \0.
QString ShownName(std::string_view name)
{
    QString shown;
    for (std::size_t start = 0;;) {
        // For the bytes a, NUL, b the first round adds "a" and the visible mark, and the second
        // finds no NUL and adds the rest, "b".
        const std::size_t nul = name.find('\0', start);
        shown += DecodeShiftJis(name.substr(start, nul - start));
        if (nul == std::string_view::npos) return shown;
        shown += QStringLiteral("\\0");
        start = nul + 1;
    }
}

int OpenFolder(const fs::path& path, const QString& shown)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Refuse(shown, SystemErrorText(errno));
    return fd;
}

// The subfolder `name` of `folder`, never through a symbolic link. Closes `folder`.
int OpenSubfolder(int folder, const std::string& name, const QString& shown)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved at once, since the fstatat and close below may overwrite errno.
    const int error = errno;
    struct stat status {};
    // The error of the failed open does not reliably tell a link from a plain file, so the entry
    // itself is examined to choose the message.
    const bool link = fd < 0 &&
                      ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(status.st_mode);
    ::close(folder);
    if (link) RefuseLink(shown);
    if (fd < 0) Refuse(shown, SystemErrorText(error));
    return fd;
}

// A symbolic link at the end of the path is followed to the file it names, however far.
fs::path FinalTarget(fs::path path, const QString& shown)
{
    std::error_code unknown;  // a status that cannot be had is the opening's to report
    // A link whose target does not exist ends the loop too, and the save then creates that target.
    // Links that lead in a circle stop after kMaxLinks steps.
    for (int links = 0; fs::is_symlink(fs::symlink_status(path, unknown)); ++links) {
        if (links == kMaxLinks) Refuse(shown, SystemErrorText(ELOOP));
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) Refuse(shown, SystemErrorText(error.value()));
        // A relative target counts from the link's own folder: /a/fig.png pointing to ../b.png
        // becomes /a/../b.png.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

}  // namespace

QString SystemErrorText(int error)
{
    if (error == ENOSPC) return QStringLiteral("ディスクがいっぱいです");
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

SaveTarget::SaveTarget(int folder, std::string name, QString shown, QString suffix)
    : folder_(folder), name_(std::move(name)), shown_(std::move(shown)), suffix_(std::move(suffix))
{
    struct stat status {};
    const bool exists = ::fstatat(folder_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    // Kept because later calls may change errno; it has a meaning only when the lookup failed.
    const int error = errno;
    if (exists && S_ISREG(status.st_mode)) {
        // Its folder would let a new file take the name, but a file the user may not write stays
        // as it is. Any other failure of the check (a read-only disk) is the save's to report.
        if (::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
            ::close(folder_);
            // A constructor that throws gets no destructor call, so the folder is closed by hand
            // before each refusal.
            Refuse(shown_,
                   QStringLiteral("既存のファイル %1 は書き込み可能ではありません").arg(shown_));
        }
        // The mask removes the file type and keeps the permission and special bits: 0100644
        // becomes 0644.
        replaced_ = Existing{status.st_mode & 07777, status.st_uid, status.st_gid};
        return;
    }
    // Only ENOENT means the name is free. Other errors leave unknown what is there, so they
    // refuse.
    if (!exists && error == ENOENT) return;
    ::close(folder_);
    if (!exists) Refuse(shown_, SystemErrorText(error));
    if (S_ISLNK(status.st_mode)) RefuseLink(shown_);
    Refuse(shown_, QStringLiteral("ファイルではないものは置き換えられません"));
}

// The source is left with -1, which its destructor passes over, so the descriptor is closed once.
SaveTarget::SaveTarget(SaveTarget&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      shown_(std::move(other.shown_)),
      suffix_(std::move(other.suffix_)),
      replaced_(other.replaced_)
{
}

SaveTarget::~SaveTarget()
{
    if (folder_ >= 0) ::close(folder_);
}

SaveTarget SaveTarget::ChosenPath(const QString& path)
{
    const fs::path file = FinalTarget(fs::path(QFile::encodeName(path).toStdString()), path);
    if (!file.has_filename()) Refuse(path, QStringLiteral("名前がありません"));
    // A bare file name has no parent path, and an empty path cannot be opened, so the current
    // folder is named explicitly.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The type comes from the path the user chose, not the link's target: fig.png linked to
    // data.bin is still saved as png.
    return SaveTarget(OpenFolder(folder, path), file.filename().string(), path, SuffixOf(path));
}

SaveTarget SaveTarget::InScriptFolder(const std::string& scriptPath, std::string_view name)
{
    const fs::path scriptFolder =
        fs::path(scriptPath).has_parent_path() ? fs::path(scriptPath).parent_path() : fs::path(".");
    const QString shown = ShownPath(scriptFolder) + '/' + ShownName(name);
    // Checked before any system call, because a C string would end at the NUL and name a different
    // file.
    if (name.find('\0') != std::string_view::npos)
        Refuse(ShownName(name), QStringLiteral("名前に NUL 文字があります"));
    // The checks below look at the converted bytes, since those are what gets opened.
    const std::string native = QFile::encodeName(DecodeShiftJis(name)).toStdString();
    if (native.starts_with('/'))
        Refuse(ShownName(name), QStringLiteral("スクリプトのフォルダの外には保存できません"));
    std::vector<std::string> parts;
    // Empty and "." parts are dropped, so a/./b//c.png yields a, b and c.png.
    for (const fs::path& part : fs::path(native)) {
        if (part == "..")
            Refuse(shown, QStringLiteral("スクリプトのフォルダの外には保存できません"));
        if (!part.empty() && part != ".") parts.push_back(part.string());
    }
    // "sub/" names a folder, not a file in it.
    if (parts.empty() || native.ends_with('/')) Refuse(shown, QStringLiteral("名前がありません"));
    int fd = OpenFolder(scriptFolder, shown);
    // Every part but the last is a folder. OpenSubfolder closes the descriptor it was given even
    // when it throws, so just one is open at a time and none is left behind.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) fd = OpenSubfolder(fd, parts[i], shown);
    return SaveTarget(fd, parts.back(), shown, SuffixOf(QFile::decodeName(parts.back().c_str())));
}

// Only what follows the last dot counts: a.tar.GZ gives gz, and a name without a dot gives an
// empty suffix.
QString SuffixOf(const QString& name) { return QFileInfo(name).suffix().toLower(); }
