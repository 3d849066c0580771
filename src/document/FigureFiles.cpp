/*
 * Saves the live figure as a picture, a vector file or a film, saves scripts as files, and reads a
 * script back out of a picture. SaveFigure picks the way by the target's suffix, and every save
 * ends in WriteFile, which commits only after the writer has succeeded. PNG, SVG and PDF files
 * also carry the script that PictureScript chooses. Failures to save are thrown with the target's
 * name and the reason.
 */
#include "document/FigureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QStringList>
#include <functional>

#include "document/FastPng.h"
#include "document/FileWriter.h"
#include "document/FilmProcess.h"
#include "document/History.h"
#include "document/HistoryScript.h"
#include "document/HistoryText.h"
#include "document/PngText.h"
#include "document/RegularFile.h"
#include "document/SaveTarget.h"
#include "document/ScriptPicture.h"
#include "document/SettingsScript.h"
#include "document/VectorFigure.h"
#include "engine/FigureRecord.h"
#include "engine/Pictures.h"

namespace {

// The lookups in these lists are case-sensitive, so a suffix has to arrive in lower case. The same
// lists, in this order, make up the types named in messages.
const QStringList kPictureTypes = {"png", "jpg", "jpeg", "bmp"};
const QStringList kVectorTypes = {"svg", "pdf"};
const QStringList kFilmTypes = {"webp"};
constexpr int kJpegQuality = 95;
// Holds for every later PNG save until SetPngWriting changes it; the other types do not look at
// it.
PngWriting pngWriting = PngWriting::Smallest;

[[noreturn]] void Fail(const SaveTarget& target, const QString& reason)
{
    throw FigureFileError::CannotSave(target.Shown(), reason);
}

// Writes through a temporary file that replaces the target only when complete. `write` gives
// what went wrong, or nothing.
void WriteFile(const SaveTarget& target, const std::function<QString(QIODevice&)>& write)
{
    FileWriter file(target);
    if (!file.open(QIODevice::WriteOnly)) Fail(target, file.errorString());
    const QString error = write(file);
    // The file's own failure names the cause (a full disk) where a writer would only say that
    // something went wrong.
    if (file.Failed()) Fail(target, file.errorString());
    // Throwing here leaves the function without a commit, so a half-written file does not take the
    // target's place.
    if (!error.isEmpty()) Fail(target, error);
    if (!file.commit()) Fail(target, file.errorString());
}

QString ErrorOf(QIODevice& file, bool written) { return written ? QString() : file.errorString(); }

QString Written(QIODevice& file, std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    // A write that took fewer bytes than it was given counts as failed too.
    return ErrorOf(file, file.write(bytes.data(), size) == size);
}

QString TypeList(const QStringList& types) { return types.join(QStringLiteral(", ")); }

bool IsPictureType(const QString& suffix) { return kPictureTypes.contains(suffix); }
bool IsVectorType(const QString& suffix) { return kVectorTypes.contains(suffix); }
bool IsFilmType(const QString& suffix) { return kFilmTypes.contains(suffix); }

// The picture's script as a text chunk: UTF-8 text, which tools show as it is, where the script's
// Shift-JIS decodes to text and back exactly; else its bytes as they are.
PngTextChunk ScriptChunk(std::string script)
{
    if (const std::optional<QString> text = HistoryAsText(script))
        return {PngTextChunk::Encoding::Utf8, text->toStdString()};
    return {PngTextChunk::Encoding::Latin1, std::move(script)};
}

// The picture with its script in its text chunk.
QString WritePng(QIODevice& file, const QImage& picture)
{
    // The PNG is first made whole in memory, because WithPngText works on finished PNG bytes to
    // add the script.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (pngWriting == PngWriting::Fastest) {
        if (!WriteFastPng(png, picture)) return png.errorString();
    } else {
        QImageWriter writer(&png, "png");
        if (!writer.write(picture)) return writer.errorString();
    }
    // Only referred to, and the view below points into it, so the buffer must stay alive and
    // unchanged until the bytes are written.
    const QByteArray& bytes = png.data();
    return Written(file, WithPngText(std::string_view(bytes.constData(), bytes.size()), kScriptKey,
                                     ScriptChunk(PictureScript())));
}

void SavePictureTo(const SaveTarget& target)
{
    // SavePicture comes straight here with a path whose type has not been checked, so the test
    // cannot be left to SaveFigure.
    if (!IsPictureType(target.Suffix()))
        Fail(target, QStringLiteral("画像の種類は %1 です").arg(TypeList(kPictureTypes)));
    const QImage& picture = DrawingBitmap->Image();
    WriteFile(target, [&](QIODevice& file) {
        // PNG takes its own way because it carries the script; JPEG and BMP go straight to the
        // file without one.
        if (target.Suffix() == "png") return WritePng(file, picture);
        QImageWriter writer(&file, target.Suffix().toLatin1());
        // Only JPEG: for PNG the quality is the compression, where Qt's default is the right one.
        if (writer.format() == "jpg" || writer.format() == "jpeg") writer.setQuality(kJpegQuality);
        return writer.write(picture) ? QString() : writer.errorString();
    });
}

void ExportVectorsTo(const SaveTarget& target)
{
    if (!IsVectorType(target.Suffix()))
        Fail(target, QStringLiteral("ベクター形式は %1 です").arg(TypeList(kVectorTypes)));
    const FigureRecord& figure = DrawnFigure();
    // Vector files are drawn from the record, not from the pixels, so a record with parts left out
    // is refused before a file is opened.
    if (!figure.Complete()) Fail(target, QStringLiteral("図形が大きすぎて記録しきれませんでした"));
    WriteFile(target, [&](QIODevice& file) {
        const std::string history = PictureScript();
        const bool written = target.Suffix() == "svg" ? WriteSvg(figure, history, file)
                                                      : WritePdf(figure, history, file);
        return ErrorOf(file, written);
    });
}

}  // namespace

FigureFileError::FigureFileError(const QString& message) : std::runtime_error(message.toStdString())
{
}

FigureFileError FigureFileError::CannotSave(const QString& name, const QString& reason)
{
    // Giving both arguments in one call fills the places in a single pass, so a file name that
    // contains "%2" is not itself taken for a place to fill.
    return FigureFileError(QStringLiteral("\"%1\" を保存できません: %2").arg(name, reason));
}

void SetPngWriting(PngWriting writing) { pngWriting = writing; }

bool IsPictureName(const QString& path) { return IsPictureType(SuffixOf(path)); }
bool IsVectorName(const QString& path) { return IsVectorType(SuffixOf(path)); }
bool IsFilmName(const QString& path) { return IsFilmType(SuffixOf(path)); }
bool IsFigureName(const QString& path)
{
    return IsPictureName(path) || IsVectorName(path) || IsFilmName(path);
}

QString FigureTypeList() { return TypeList(kPictureTypes + kVectorTypes + kFilmTypes); }

void SavePicture(const QString& path) { SavePictureTo(SaveTarget::ChosenPath(path)); }

void ExportVectors(const QString& path) { ExportVectorsTo(SaveTarget::ChosenPath(path)); }

void SaveFigure(const SaveTarget& target)
{
    if (IsVectorType(target.Suffix())) {
        ExportVectorsTo(target);
        return;
    }
    if (IsFilmType(target.Suffix())) {
        // The film is made in full before SaveFilm opens the target, so a failure in making it
        // leaves no file begun. The result lives to the end of this statement, as long as the view
        // of it is used.
        SaveFilm(target, FilmMadeApart(CurrentHistoryScript(), target.Shown()));
        return;
    }
    // Tested here although SavePictureTo tests again, because its message would name the picture
    // types alone and not the vector and film types.
    if (!IsPictureType(target.Suffix()))
        Fail(target, QStringLiteral("種類は %1 です").arg(FigureTypeList()));
    SavePictureTo(target);
}

void SaveFilm(const SaveTarget& target, std::string_view film)
{
    // The bytes go out as given and the suffix is not looked at, so the caller has to have matched
    // the target to a film.
    WriteFile(target, [&](QIODevice& file) { return Written(file, film); });
}

namespace {

void SaveScript(const QString& path, const std::string& script)
{
    // Written as raw bytes: neither the encoding nor the line ends of the script are changed on
    // the way.
    WriteFile(SaveTarget::ChosenPath(path), [&](QIODevice& file) { return Written(file, script); });
}

}  // namespace

void SaveSettingsScript(const QString& path) { SaveScript(path, SettingsScript()); }

void SaveHistoryScript(const QString& path) { SaveScript(path, CurrentHistoryScript()); }

// Gives nothing both for a path that could not be opened and for a picture without a script; a
// caller cannot tell the two apart.
std::optional<std::string> EmbeddedScript(const std::string& path)
{
    const RegularFile file(path);
    if (!file.IsOpen()) return std::nullopt;
    PictureContents contents = ReadPictureContents(file.Descriptor());
    if (!contents.script) return std::nullopt;
    // A member of a local object is not moved by a plain return, so without std::move the script
    // would be copied.
    return std::move(contents.script);
}

std::optional<std::string> EmbeddedScript(const QString& path)
{
    return EmbeddedScript(QFile::encodeName(path).toStdString());
}

std::string PictureScript()
{
    // An incomplete history is not embedded; the settings take its place. PNG and vector files
    // both ask here, so the same figure carries the same kind of script in each.
    return PictureHistory().Complete() ? CurrentHistoryScript() : SettingsScript();
}
