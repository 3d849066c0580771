#pragma once

// What has been drawn on DrawingBitmap since its last clear, kept so the figure can be written
// out as vectors: the background, every segment with its pen, and the script's messages in the
// order they were drawn. Segments go into StrokeLists (8 bytes a continuing segment); a message
// closes the current layer, since later segments are drawn over it, and each part of a run (see
// RunParts.h) begins a layer of its own, which knows the settings it was drawn with. Window thread
// only, like the pictures it follows.

#include <QPoint>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/FigureSettings.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/StrokeList.h"

// A message as the canvas wrote it: the text from its top-left corner, on a band of the brush
// colour behind its cells.
struct FigureMessage {
    QString text;
    QPoint at;
    Color band = kWhite;
};

// The run, or part of one, whose segments a layer holds.
struct FigurePart {
    FigureSettings settings;
    int penWidth = 1;  // the pen the picture kept for a negative line width
};

// The segments of one part drawn after the previous layer, then the message that ends the layer.
struct FigureLayer {
    std::optional<FigurePart> part;  // none for segments drawn outside any part
    platform::StrokeList strokes;
    std::optional<FigureMessage> message;  // none for the last layer
};

class FigureRecord {
public:
    // 33.5 million continuing segments of one pen, or about a million messages; beyond the bound
    // the record stops and says it is incomplete, so a figure left drawing for hours, or a script
    // of messages, cannot take all memory. Everything it holds counts: its lists grow up to the
    // bound, not only to the last doubling below it.
    static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

    explicit FigureRecord(std::size_t maxBytes = kMaxBytes);

    void Clear(Color background);
    void AddSegment(Color color, int width, QPoint from, QPoint to);
    void AddMessage(const QString& text, QPoint at);
    // The segments from now on belong to this part.
    void BeginPart(const FigurePart& part);

    // Where the record stands between two steps of its picture. RollBack takes it back there when
    // what was added since came after the mark: the steps of the picture's history after it.
    struct Mark {
        std::size_t layers = 1;
        platform::StrokeList::Mark strokes;
        std::optional<FigurePart> lastPart;  // of the open layer
        std::optional<FigurePart> nextPart;
        std::size_t closedBytes = 0;
        bool complete = true;
    };
    Mark Where() const;
    void RollBack(const Mark& mark);

    Color Background() const { return background_; }
    const std::vector<FigureLayer>& Layers() const { return layers_; }
    // False once something was left out to keep the memory bound.
    bool Complete() const { return complete_; }
    std::size_t SegmentCount() const;
    // All the record holds, its spare capacity included.
    std::size_t Bytes() const;

private:
    // What the open layer's strokes may still hold, measured as StrokeList::Add measures them.
    std::size_t Room() const;
    // Closes the open layer (its heap memory now `closedBytes`) and opens a new one; false, and
    // nothing changed, when the new layer does not fit.
    bool OpenLayer(std::size_t closedBytes);

    Color background_ = kWhite;
    std::vector<FigureLayer> layers_;
    bool complete_ = true;
    std::size_t maxBytes_;
    // The heap memory of the closed layers: their lists and messages.
    std::size_t closedLayerBytes_ = 0;
    std::optional<FigurePart> nextPart_;
};

// The record of DrawingBitmap, white and empty as the picture is created.
FigureRecord& DrawnFigure();
