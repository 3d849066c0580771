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

// What XML bytes are to the program: an SVG, when their first element is `svg`, and the history
// one written here carries. The reader takes in a bounded head of the device and follows no
// element deeper than the history's (svg, metadata, history), so that neither a long text nor a
// deep nesting holds more than the bound; it reads no further than the metadata, which comes
// first. A history of more than `mostBytes` is none.
struct SvgReading {
    bool svg = false;
    std::optional<std::string> history;
};
SvgReading ReadSvg(QIODevice& device, std::size_t mostBytes = kMaxEmbeddedScriptBytes);
// The history alone.
std::optional<std::string> SvgHistory(QIODevice& device,
                                      std::size_t mostBytes = kMaxEmbeddedScriptBytes);
