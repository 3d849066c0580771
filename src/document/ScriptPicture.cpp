#include "document/ScriptPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <string_view>
#include <utility>

#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "document/SaveTarget.h"
#include "document/VectorFigure.h"
#include "platform/text/ShiftJis.h"
#include "scriptfile/ScriptFile.h"

namespace {

// Where the first "<" of XML must be, after a byte-order mark and blanks.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

// Closes a descriptor unless it was handed on.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::error_code LastError() { return {errno, std::generic_category()}; }

QString Shown(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A name of a type the program writes a figure in (a film among them) says it is a picture's.
bool NamedAsPicture(const std::string& path) { return IsFigureName(Shown(path)); }

[[noreturn]] void Refuse(const std::string& path)
{
    throw FigureFileError(
        QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません").arg(Shown(path)));
}

// The first bytes of the file; fewer when it is shorter or cannot be read.
std::string Head(int fd)
{
    std::string head(kHeadBytes, '\0');
    std::size_t size = 0;
    while (size < head.size()) {
        const ssize_t read =
            ::pread(fd, head.data() + size, head.size() - size, static_cast<off_t>(size));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        size += static_cast<std::size_t>(read);
    }
    head.resize(size);
    return head;
}

// XML begins with "<", after a byte-order mark and blanks; in UTF-16 its mark says so.
bool MayBeXml(std::string_view head)
{
    if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE")) return true;
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && head[first] == '<';
}

// The script is Shift-JIS; a Latin-1 chunk holds its bytes as they are. Of a UTF-8 one, which was
// not written here if Shift-JIS lacks one of its characters, that character becomes "?".
std::optional<std::string> PngScript(int fd)
{
    std::optional<PngTextChunk> text = ReadPngText(fd, kScriptKey);
    if (!text) return std::nullopt;
    if (text->encoding == PngTextChunk::Encoding::Utf8)
        return EncodeShiftJisReplacing(QString::fromUtf8(text->bytes));
    return std::move(text->bytes);
}

SvgReading ReadSvgFile(int fd)
{
    QFile file;
    if (::lseek(fd, 0, SEEK_SET) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    return ReadSvg(file);
}

// Decides what the open file is and hands it, or the script it carries, to `file`.
OpenedScript Adopt(ScriptFile& file, Descriptor fd, const std::string& name, Streams streams)
{
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) return {LastError()};
    if (S_ISDIR(status.st_mode)) return {std::make_error_code(std::errc::is_a_directory)};
    if (!S_ISREG(status.st_mode)) {
        if (streams == Streams::Refused) return {std::make_error_code(std::errc::invalid_argument)};
        if (NamedAsPicture(name)) Refuse(name);
        return {file.OpenDescriptor(fd.Release(), name)};
    }
    PictureContents contents = ReadPictureContents(fd.Get());
    if (contents.script) {
        if (!file.OpenBytes(std::move(*contents.script), name))
            return {std::make_error_code(std::errc::not_enough_memory), ScriptKind::Picture};
        return {{}, ScriptKind::Picture};
    }
    if (contents.picture || NamedAsPicture(name)) Refuse(name);
    if (::lseek(fd.Get(), 0, SEEK_SET) != 0) return {LastError()};
    return {file.OpenDescriptor(fd.Release(), name)};
}

}  // namespace

PictureContents ReadPictureContents(int fd)
{
    PictureContents contents;
    const std::string head = Head(fd);
    if (head.starts_with(kPngSignature)) {
        contents = {true, PngScript(fd)};
    } else if (MayBeXml(head)) {
        SvgReading svg = ReadSvgFile(fd);
        contents = {svg.svg, std::move(svg.history)};
    }
    // An empty script is none: a picture without one has nothing to draw.
    if (!contents.picture || (contents.script && contents.script->empty())) contents.script.reset();
    return contents;
}

OpenedScript OpenScriptFile(ScriptFile& file, const std::string& path, Streams streams)
{
    if (path.find('\0') != std::string::npos)
        return {std::make_error_code(std::errc::invalid_argument)};
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; a stream waits as it is read.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {LastError()};
    return Adopt(file, Descriptor(fd), path, streams);
}

OpenedScript OpenScriptDescriptor(ScriptFile& file, int fd, const std::string& name)
{
    return Adopt(file, Descriptor(fd), name, Streams::Read);
}
