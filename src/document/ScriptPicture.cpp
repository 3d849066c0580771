#include "ScriptPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "FigureFiles.h"

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

bool IsPictureFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat status {};
    bool picture = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(path));
        char signature[sizeof kPngSignature - 1];
        picture = QFileInfo(name).suffix().toLower() == QLatin1String("svg") ||
                  (::read(fd, signature, sizeof signature) == sizeof signature &&
                   std::memcmp(signature, kPngSignature, sizeof signature) == 0);
    }
    ::close(fd);
    return picture;
}

std::string ScriptOfPicture(const std::string& path)
{
    if (auto script = EmbeddedScript(path)) return std::move(*script);
    throw FigureFileError(QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません")
                              .arg(QFile::decodeName(QByteArray::fromStdString(path))));
}
