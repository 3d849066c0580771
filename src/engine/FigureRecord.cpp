#include "engine/FigureRecord.h"

#include <algorithm>
#include <utility>

#include "platform/threads/WindowThread.h"

FigureRecord::FigureRecord(std::size_t maxBytes) : maxBytes_(maxBytes) { layers_.emplace_back(); }

void FigureRecord::Clear(Color background)
{
    background_ = background;
    layers_.clear();
    layers_.emplace_back();
    // Give the memory of a large figure back rather than keep it for the next one.
    layers_.shrink_to_fit();
    complete_ = true;
    closedLayerBytes_ = 0;
    nextPart_.reset();
}

std::size_t FigureRecord::Room() const
{
    return maxBytes_ - std::min(maxBytes_, closedLayerBytes_);
}

// Once something is left out, the record stays incomplete until the next clear.
void FigureRecord::AddSegment(Color color, int width, QPoint from, QPoint to)
{
    if (!complete_) return;
    // A part that draws begins its layer; one that draws nothing leaves none.
    if (nextPart_) {
        if (!layers_.back().strokes.Empty()) {
            closedLayerBytes_ += layers_.back().strokes.Bytes();
            layers_.emplace_back();
        }
        layers_.back().part = std::exchange(nextPart_, std::nullopt);
    }
    if (!layers_.back().strokes.Add(color, width, from, to, Room())) complete_ = false;
}

void FigureRecord::AddMessage(const QString& text, QPoint at)
{
    if (!complete_) return;
    const std::size_t layerBytes = layers_.back().strokes.Bytes() + text.size() * sizeof(QChar);
    if (layerBytes > Room()) {
        complete_ = false;
        return;
    }
    layers_.back().message = FigureMessage{text, at, background_};
    closedLayerBytes_ += layerBytes;
    layers_.emplace_back();
}

void FigureRecord::BeginPart(const FigurePart& part) { nextPart_ = part; }

std::size_t FigureRecord::SegmentCount() const
{
    std::size_t count = 0;
    for (const FigureLayer& layer : layers_) count += layer.strokes.SegmentCount();
    return count;
}

std::size_t FigureRecord::Bytes() const
{
    std::size_t bytes = sizeof(*this) + layers_.capacity() * sizeof(FigureLayer);
    for (const FigureLayer& layer : layers_) {
        bytes += layer.strokes.Bytes() - sizeof(layer.strokes);
        if (layer.message) bytes += layer.message->text.capacity() * sizeof(QChar);
    }
    return bytes;
}

FigureRecord& DrawnFigure()
{
    platform::AssertWindowThread();
    // Never freed, like the picture it describes.
    static FigureRecord* const record = new FigureRecord;
    return *record;
}
