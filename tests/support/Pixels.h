#pragma once

// Reading the pixels of a test picture as colours and as sets.

#include <QImage>
#include <QPoint>
#include <set>
#include <utility>

#include "platform/graphics/Color.h"

inline Color ColorAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return static_cast<Color>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel of the picture that is not white.
inline PixelSet Inked(const QImage& image)
{
    PixelSet set;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ColorAt(image, x, y) != kWhite) set.insert({x, y});
    return set;
}

// The set mapped pixel by pixel.
template <typename Map>
PixelSet Mapped(const PixelSet& set, Map map)
{
    PixelSet out;
    for (const auto& [x, y] : set) out.insert(map(x, y));
    return out;
}

// The white pixels reachable from `start` through white pixels, four neighbours at a time.
inline PixelSet WhiteReach(const QImage& image, QPoint start)
{
    PixelSet reached;
    std::vector<QPoint> todo{start};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!image.rect().contains(p) || ColorAt(image, p.x(), p.y()) != kWhite) continue;
        if (!reached.insert({p.x(), p.y()}).second) continue;
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            todo.push_back(p + d);
    }
    return reached;
}
