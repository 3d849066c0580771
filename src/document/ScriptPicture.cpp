#include "ScriptPicture.h"

#include <QFileInfo>
#include <QImageReader>

#include "FigureFiles.h"

void RefusePictureWithoutScript(const QString& path)
{
    if (!QFileInfo(path).isFile()) return;
    // By its contents, as a file manager opening an image/png knows it, whatever its name.
    if (QImageReader::imageFormat(path) != "png" || EmbeddedScript(path)) return;
    throw FigureFileError(
        QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません").arg(path));
}
