#include "FigureFiles.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>
#include <functional>

#include "FastPng.h"
#include "FigureRecord.h"
#include "History.h"
#include "HistoryScript.h"
#include "Pictures.h"
#include "SettingsScript.h"
#include "VectorFigure.h"

namespace {

const QStringList kPictureTypes = {"png", "jpg", "jpeg", "bmp"};
const QStringList kVectorTypes = {"svg", "pdf"};
constexpr int kJpegQuality = 95;

PngWriting pngWriting = PngWriting::Smallest;

QString Suffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw FigureFileError(QStringLiteral("\"%1\" を保存できません: %2").arg(path, reason));
}

// Writes through a temporary file that replaces the named one only when complete. `write` gives
// what went wrong, or nothing.
void WriteFile(const QString& path, const std::function<QString(QSaveFile&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString());
    const QString error = write(file);
    if (!error.isEmpty()) {
        file.cancelWriting();
        Fail(path, error);
    }
    if (!file.commit()) Fail(path, file.errorString());
}

QString ErrorOf(QSaveFile& file, bool written) { return written ? QString() : file.errorString(); }

QString TypeList(const QStringList& types) { return types.join(QStringLiteral(", ")); }

}  // namespace

FigureFileError::FigureFileError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

void SetPngWriting(PngWriting writing) { pngWriting = writing; }

bool IsPictureName(const QString& path) { return kPictureTypes.contains(Suffix(path)); }
bool IsVectorName(const QString& path) { return kVectorTypes.contains(Suffix(path)); }

void SavePicture(const QString& path)
{
    if (!IsPictureName(path))
        Fail(path, QStringLiteral("画像の種類は %1 です").arg(TypeList(kPictureTypes)));
    QImage picture = DrawingBitmap->Image().copy();
    const bool png = Suffix(path) == "png";
    if (png && pngWriting == PngWriting::Fastest) {
        const QByteArray script = QByteArray::fromStdString(PictureScript());
        WriteFile(path, [&](QSaveFile& file) {
            return ErrorOf(file, WriteFastPng(file, picture, kScriptKey, script));
        });
        return;
    }
    if (png) picture.setText(kScriptKey, QString::fromLatin1(PictureScript()));
    WriteFile(path, [&](QSaveFile& file) {
        QImageWriter writer(&file, Suffix(path).toLatin1());
        // Only JPEG: for PNG the quality is the compression, where Qt's default is the right one.
        if (writer.format() == "jpg" || writer.format() == "jpeg") writer.setQuality(kJpegQuality);
        return writer.write(picture) ? QString() : writer.errorString();
    });
}

void ExportVectors(const QString& path)
{
    if (!IsVectorName(path))
        Fail(path, QStringLiteral("ベクター形式は %1 です").arg(TypeList(kVectorTypes)));
    const FigureRecord& figure = DrawnFigure();
    if (!figure.Complete())
        Fail(path, QStringLiteral("図形が大きすぎて記録しきれませんでした"));
    WriteFile(path, [&](QSaveFile& file) {
        const std::string history = PictureScript();
        const bool written = Suffix(path) == "svg" ? WriteSvg(figure, history, file)
                                                   : WritePdf(figure, history, file);
        return ErrorOf(file, written);
    });
}

void SaveFigure(const QString& path)
{
    if (IsVectorName(path)) {
        ExportVectors(path);
        return;
    }
    if (!IsPictureName(path))
        Fail(path, QStringLiteral("種類は %1 です")
                       .arg(TypeList(kPictureTypes + kVectorTypes)));
    SavePicture(path);
}

namespace {

void SaveScript(const QString& path, const std::string& script)
{
    WriteFile(path, [&](QSaveFile& file) {
        const auto size = static_cast<qint64>(script.size());
        return ErrorOf(file, file.write(script.data(), size) == size);
    });
}

}  // namespace

void SaveSettingsScript(const QString& path) { SaveScript(path, SettingsScript()); }

void SaveHistoryScript(const QString& path) { SaveScript(path, CurrentHistoryScript()); }

std::optional<std::string> EmbeddedScript(const QString& path)
{
    // Only a regular file is read: a FIFO would wait for ever, a device might never end.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    if (Suffix(path) == "svg") return SvgHistory(path);
    QImageReader reader(path, "png");
    if (!reader.canRead()) return std::nullopt;
    // The reader's own text folds line ends into blanks; the picture's keeps them.
    const QString text = reader.read().text(kScriptKey);
    if (text.isEmpty()) return std::nullopt;
    return text.toLatin1().toStdString();
}

std::string PictureScript()
{
    return PictureHistory().Complete() ? CurrentHistoryScript() : SettingsScript();
}
