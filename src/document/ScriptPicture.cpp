#include "ScriptPicture.h"

#include <QFile>
#include <QFileInfo>

#include "FigureFiles.h"

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

bool IsPictureFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    if (info.suffix().toLower() == QLatin1String("svg")) return true;
    QFile file(path);
    const qint64 length = sizeof kPngSignature - 1;
    return file.open(QIODevice::ReadOnly) && file.read(length) == QByteArray(kPngSignature, length);
}

std::string ScriptOfPicture(const QString& path)
{
    if (auto script = EmbeddedScript(path)) return std::move(*script);
    throw FigureFileError(
        QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません").arg(path));
}
