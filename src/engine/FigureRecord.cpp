#include "engine/FigureRecord.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/threads/WindowThread.h"

namespace {

// What a string's allocation holds besides its characters: its header and the allocator's own.
constexpr std::size_t kStringOverhead = 32;

// The heap memory of a layer besides the list object itself.
std::size_t HeapBytes(const FigureLayer& layer)
{
    std::size_t bytes = layer.strokes.Bytes() - sizeof(layer.strokes);
    if (layer.message)
        bytes += static_cast<std::size_t>(layer.message->text.capacity()) * sizeof(QChar) +
                 kStringOverhead;
    return bytes;
}

}  // namespace

FigureRecord::FigureRecord(std::size_t maxBytes) : maxBytes_(maxBytes) { layers_.emplace_back(); }

void FigureRecord::Clear(Color background)
{
    background_ = background;
    layers_.clear();
    // Give the memory of a large figure back rather than keep it for the next one.
    layers_.shrink_to_fit();
    layers_.emplace_back();
    complete_ = true;
    closedLayerBytes_ = 0;
    nextPart_.reset();
}

std::size_t FigureRecord::Room() const
{
    const std::size_t used =
        sizeof(*this) + layers_.capacity() * sizeof(FigureLayer) + closedLayerBytes_;
    return maxBytes_ - std::min(maxBytes_, used) + sizeof(platform::StrokeList);
}

bool FigureRecord::OpenLayer(std::size_t closedBytes)
{
    std::size_t capacity = layers_.capacity();
    if (layers_.size() == capacity) {
        // Twice the layers, or what the bound leaves, as a stroke list grows.
        const std::size_t fixed = sizeof(*this) + capacity * sizeof(FigureLayer);
        const std::size_t used = fixed + closedLayerBytes_ + closedBytes;
        const std::size_t left = used < maxBytes_ ? (maxBytes_ - used) / sizeof(FigureLayer) : 0;
        if (left == 0) return false;
        capacity += std::min(std::max<std::size_t>(capacity, 1), left);
    }
    const std::size_t used =
        sizeof(*this) + capacity * sizeof(FigureLayer) + closedLayerBytes_ + closedBytes;
    if (used > maxBytes_) return false;
    layers_.reserve(capacity);
    closedLayerBytes_ += closedBytes;
    layers_.emplace_back();
    return true;
}

// Once something is left out, the record stays incomplete until the next clear.
void FigureRecord::AddSegment(Color color, int width, QPoint from, QPoint to)
{
    if (!complete_) return;
    // A part that draws begins its layer; one that draws nothing leaves none.
    if (nextPart_) {
        if (!layers_.back().strokes.Empty() && !OpenLayer(HeapBytes(layers_.back()))) {
            complete_ = false;
            return;
        }
        layers_.back().part = std::exchange(nextPart_, std::nullopt);
    }
    if (!layers_.back().strokes.Add(color, width, from, to, Room())) complete_ = false;
}

void FigureRecord::AddMessage(const QString& text, QPoint at)
{
    if (!complete_) return;
    FigureLayer& layer = layers_.back();
    layer.message = FigureMessage{text, at, background_};
    // A message closes its layer; the next segments are drawn over it.
    if (!OpenLayer(HeapBytes(layer))) {
        layers_.back().message.reset();
        complete_ = false;
    }
}

void FigureRecord::BeginPart(const FigurePart& part) { nextPart_ = part; }

FigureRecord::Mark FigureRecord::Where() const
{
    return {layers_.size(),      layers_.back().strokes.Where(),
            layers_.back().part, nextPart_,
            closedLayerBytes_,   complete_};
}

void FigureRecord::RollBack(const Mark& mark)
{
    if (mark.layers == 0 || mark.layers > layers_.size())
        throw std::logic_error("a mark of another record");
    layers_.resize(mark.layers);
    FigureLayer& open = layers_.back();
    open.strokes.TruncateTo(mark.strokes);
    open.part = mark.lastPart;
    open.message.reset();
    nextPart_ = mark.nextPart;
    closedLayerBytes_ = mark.closedBytes;
    complete_ = mark.complete;
}

std::size_t FigureRecord::SegmentCount() const
{
    std::size_t count = 0;
    for (const FigureLayer& layer : layers_) count += layer.strokes.SegmentCount();
    return count;
}

std::size_t FigureRecord::Bytes() const
{
    std::size_t bytes = sizeof(*this) + layers_.capacity() * sizeof(FigureLayer);
    for (const FigureLayer& layer : layers_) bytes += HeapBytes(layer);
    return bytes;
}

FigureRecord& DrawnFigure()
{
    platform::AssertWindowThread();
    // Never freed, like the picture it describes.
    static FigureRecord* const record = new FigureRecord;
    return *record;
}
