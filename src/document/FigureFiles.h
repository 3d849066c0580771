#pragma once

// Writing the figure to files the user names: the drawing picture as shown without the gears
// (PNG, JPEG or BMP), a PNG carrying the script of its settings, or the recorded figure as
// vectors (SVG or PDF). The type follows the name's extension. A file is replaced only once the
// new one is complete, so a failure leaves what was there.

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

class FigureFileError : public std::runtime_error {
public:
    explicit FigureFileError(const QString& message);
};

// The text chunk of a saved PNG that holds its script.
inline constexpr char kScriptKey[] = "gearpen-script";

// How PNG pictures are written: Qt's smaller files, or for speed (batch mode, FastPng.h).
enum class PngWriting { Smallest, Fastest };
void SetPngWriting(PngWriting writing);

// Window thread only. Throws FigureFileError.
void SavePicture(const QString& path);
void ExportVectors(const QString& path);
// Either of the two, by the extension.
void SaveFigure(const QString& path);
// The settings script, as it is.
void SaveSettingsScript(const QString& path);
// The picture's history as a script, with the settings as they are last.
void SaveHistoryScript(const QString& path);

bool IsPictureName(const QString& path);
bool IsVectorName(const QString& path);

// The script a PNG saved by this program carries; none for any other file.
std::optional<std::string> EmbeddedScript(const QString& path);
// The script a saved PNG carries: the picture's history, or, when it grew too long to be kept
// whole, the settings.
std::string PictureScript();
