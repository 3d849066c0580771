#pragma once

// The recorded figure as vectors, one picture pixel to one point: the background, every
// polyline with the screen's pen (round ends and joins, thin pens one pixel wide) and the
// messages in the window font on their bands. Both carry the picture's history: the SVG in its
// metadata, with each part of a run a group titled with its settings; the PDF in its XMP packet.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/PngText.h"

class FigureRecord;
class QIODevice;

// Write a 600 x 600 point document onto the device; false when it cannot be written.
bool WriteSvg(const FigureRecord& figure, std::string_view history, QIODevice& device);
bool WritePdf(const FigureRecord& figure, std::string_view history, QIODevice& device);

// The history an SVG written here carries; none for any other file, and for anything but a
// regular file (never waiting on a FIFO or a device). Reads no further than its metadata, which
// comes first. `path` is the file system's bytes.
std::optional<std::string> SvgHistory(const std::string& path);
// The same from an open device, for a history of at most `mostBytes`.
std::optional<std::string> SvgHistory(QIODevice& device,
                                      std::size_t mostBytes = kMaxEmbeddedScriptBytes);
