#include "document/ScriptPicture.h"

#include <unistd.h>

#include <QFile>

#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "document/RegularFile.h"
#include "document/SaveTarget.h"

bool IsPictureFile(const std::string& path)
{
    const RegularFile file(path);
    if (!file.IsOpen()) return false;
    if (SuffixOf(QFile::decodeName(QByteArray::fromStdString(path))) == QLatin1String("svg"))
        return true;
    char signature[kPngSignature.size()];
    return ::read(file.Descriptor(), signature, sizeof signature) == sizeof signature &&
           std::string_view(signature, sizeof signature) == kPngSignature;
}

std::string ScriptOfPicture(const std::string& path)
{
    if (auto script = EmbeddedScript(path)) return std::move(*script);
    throw FigureFileError(QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません")
                              .arg(QFile::decodeName(QByteArray::fromStdString(path))));
}
