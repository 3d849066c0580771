#pragma once

// Pixels written straight into the scan lines of an RGB32 picture, where Qt's own rasterisation
// is not the one the canvas needs: Qt's one-pixel line leaves out its start pixel when it runs
// leftward or upward and sits on pixel corners, and its small ellipses are squares. Everything
// clips to the picture. No state but a memo of the last few ellipse sizes' outlines: the canvas
// keeps pen, brush and damage.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

namespace platform {

// The one-pixel line from `from` to `to`: the start pixel drawn, the end pixel left out, the
// pixels those nearest the ideal line between the two pixel centres (halfway goes to the larger
// coordinate, so a line and its reverse cover the same pixels between their ends).
void RasterLine(QImage& image, QPoint from, QPoint to, QRgb color);

// The one-pixel outline of the ellipse inscribed in `box` (right and bottom edges outside),
// symmetric in both axes and, for a square box, in both diagonals; `fill` fills its inside first.
void RasterEllipse(QImage& image, const QRect& box, QRgb pen, std::optional<QRgb> fill);

// Boxes holding every pixel of the outline RasterEllipse draws in `box` without a fill: each
// quadrant's arc cut into runs of pixels, a box a run. Together they cover far less than `box`
// for a large ellipse, which is what a ring moved by a pixel or two changes.
std::vector<QRect> OutlineCover(const QRect& box);

// Copies `part` of `source` to the same place of `target` (both RGB32).
void CopyPart(QImage& target, const QImage& source, const QRect& part);

}  // namespace platform
