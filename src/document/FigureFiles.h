#pragma once

// Writing the figure to files the user names: the drawing picture as shown without the gears
// (PNG, JPEG or BMP), a PNG carrying the picture's history, the recorded figure as vectors (SVG
// or PDF, which carry it too), or the film of its making (an animated WebP, FilmProcess.h). The
// type follows the name's extension. A file is replaced only once the new one is complete and on
// the disk, so a failure (a full disk too) leaves what was there.

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class SaveTarget;

class FigureFileError : public std::runtime_error {
public:
    explicit FigureFileError(const QString& message);
    // The message of a file that cannot be saved, and why.
    static FigureFileError CannotSave(const QString& name, const QString& reason);
};

// The text chunk of a saved PNG that holds its script.
inline constexpr char kScriptKey[] = "gearpen-script";

// How PNG pictures are written: Qt's smaller files, or for speed (batch mode, FastPng.h).
enum class PngWriting { Smallest, Fastest };
void SetPngWriting(PngWriting writing);

// Window thread only. Throws FigureFileError.
void SavePicture(const QString& path);
void ExportVectors(const QString& path);
// Any of them by the extension, the film made by the program in a process of its own: a
// script's SAVE.
void SaveFigure(const SaveTarget& target);
// A film made elsewhere (FilmReplay.h, FilmProcess.h), written as every file is.
void SaveFilm(const SaveTarget& target, std::string_view film);
// The settings script, as it is.
void SaveSettingsScript(const QString& path);
// The picture's history as a script, with the settings as they are last.
void SaveHistoryScript(const QString& path);

bool IsPictureName(const QString& path);
bool IsVectorName(const QString& path);
bool IsFilmName(const QString& path);
// A name of any type a figure is saved in.
bool IsFigureName(const QString& path);
// The extensions of every type a figure is saved in, for messages.
QString FigureTypeList();

// The script a PNG or SVG saved by this program carries, as it was saved; none for any other
// file. The path as the file system's bytes, or as a name from a dialog.
std::optional<std::string> EmbeddedScript(const std::string& path);
std::optional<std::string> EmbeddedScript(const QString& path);
// The script a saved PNG carries: the picture's history, or, when it grew too long to be kept
// whole, the settings.
std::string PictureScript();
