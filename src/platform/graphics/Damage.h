#pragma once

// The part of a picture that changed, as a few rectangles. Copying and presenting a rectangle
// costs about 2 ns a pixel and 2 us a rectangle (core PutImage onto Xvfb, measured), so a box is
// merged into a rectangle when their bounding box adds fewer pixels than that: a run of short
// segments or a ring moved by a pixel stays one rectangle, while boxes far apart (a segment and a
// gear ring on the other side of the picture, the pieces of a large ring's outline) stay apart
// and the space between them is neither copied nor presented. Rectangles may overlap: copying or
// presenting a pixel twice gives the same picture.

#include <QRect>
#include <array>
#include <cstddef>

namespace platform {

class Damage {
public:
    // At most this many rectangles; a box beyond them is merged where that adds least.
    static constexpr std::size_t kMostRects = 32;
    // Merging two may add this many pixels beyond the two: what one rectangle costs by itself.
    static constexpr qint64 kMergeSlack = 1024;

    Damage() = default;
    explicit Damage(const QRect& box) { Add(box); }

    void Add(const QRect& box);

    bool IsEmpty() const { return count_ == 0; }
    const QRect* begin() const { return rects_.data(); }
    const QRect* end() const { return rects_.data() + count_; }
    std::size_t Count() const { return count_; }
    // The box holding every rectangle; null when empty.
    QRect Bounds() const;
    bool Contains(const QPoint& pixel) const;

    bool operator==(const Damage& other) const;

private:
    void RemoveAt(std::size_t i);

    std::array<QRect, kMostRects> rects_{};
    std::size_t count_ = 0;
};

}  // namespace platform
