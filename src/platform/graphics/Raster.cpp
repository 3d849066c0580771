#include "platform/graphics/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Scan lines of an RGB32 picture, for writes with and without a bounds check.
class Pixels {
public:
    explicit Pixels(QImage& image)
        : bits_(image.bits()),
          stride_(image.bytesPerLine()),
          width_(image.width()),
          height_(image.height())
    {
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool Inside(QPoint p) const { return Inside(p.x(), p.y()); }
    QRgb* Line(int y) const { return reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_); }
    void Put(int x, int y, QRgb color) const
    {
        if (Inside(x, y)) Line(y)[x] = color;
    }
    // The pixels from x0 to x1 inclusive on row y, clipped.
    void Span(int x0, int x1, int y, QRgb color) const
    {
        if (y < 0 || y >= height_) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width_ - 1);
        if (x0 <= x1) std::fill(Line(y) + x0, Line(y) + x1 + 1, color);
    }

private:
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
};

// Steps a line along its major axis; the minor offset is i * minor / major rounded, halves up.
template <bool kChecked>
void Walk(const Pixels& pixels, QPoint from, int dx, int dy, QRgb color)
{
    const bool steep = std::abs(dy) > std::abs(dx);
    const int major = steep ? dy : dx;
    const int minor = steep ? dx : dy;
    const int n = std::abs(major);
    const int step = major > 0 ? 1 : -1;
    // error = 2 * i * minor + n - 2 * n * offset stays in [0, 2n).
    int error = n;
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        const int x = from.x() + (steep ? offset : i * step);
        const int y = from.y() + (steep ? i * step : offset);
        if constexpr (kChecked)
            pixels.Put(x, y, color);
        else
            pixels.Line(y)[x] = color;
        error += 2 * minor;
        if (error >= 2 * n) {
            ++offset;
            error -= 2 * n;
        } else if (error < 0) {
            --offset;
            error += 2 * n;
        }
    }
}

// One quadrant of an ellipse in doubled offsets from its centre (u, v >= 0), so that boxes of
// even size, whose centre falls between pixels, need no fractions. a and b are the doubled
// semi-axes (box size - 1). Columns are sampled while the outline at the chosen pixel is at most
// 45 degrees steep, rows while it is at least that steep, each taking the pixel nearest the ideal
// curve (halfway goes outward); with a == b the two halves are mirror images, so circles keep
// their diagonal symmetry.
struct Offset {
    int u, v;
};
std::vector<Offset> Quadrant(long long a, long long b)
{
    // Squares of squares overflow 64 bits for boxes beyond 55,000 pixels.
    __extension__ typedef __int128 Wide;
    const Wide a2 = Wide(a) * a;
    const Wide b2 = Wide(b) * b;
    std::vector<Offset> points;
    long long v = b;
    for (long long u = a % 2; u <= a; u += 2) {
        while (v > b % 2 && Wide(v - 1) * (v - 1) * a2 > b2 * (a2 - Wide(u) * u)) v -= 2;
        if (u != a % 2 && b2 * u > a2 * v) break;
        points.push_back({int(u), int(v)});
    }
    long long u = a;
    for (v = b % 2; v <= b; v += 2) {
        while (u > a % 2 && Wide(u - 1) * (u - 1) * b2 > a2 * (b2 - Wide(v) * v)) u -= 2;
        if (v != b % 2 && a2 * v > b2 * u) break;
        points.push_back({int(u), int(v)});
    }
    return points;
}

// The quadrants of the last few ellipse sizes drawn: the gear overlay draws the same five
// outlines at every refresh, and finding the points costs more than drawing them.
const std::vector<Offset>& KnownQuadrant(long long a, long long b)
{
    constexpr std::size_t kSizesKept = 8;
    constexpr long long kLargestKept = 4096;
    struct Known {
        long long a, b;
        std::vector<Offset> points;
    };
    thread_local std::vector<Known> known;
    thread_local std::vector<Offset> uncached;
    if (a > kLargestKept || b > kLargestKept) return uncached = Quadrant(a, b);
    for (const Known& k : known)
        if (k.a == a && k.b == b) return k.points;
    if (known.size() == kSizesKept) known.erase(known.begin());
    known.push_back({a, b, Quadrant(a, b)});
    return known.back().points;
}

// Twice the centre of a box along one axis, in pixel-centre coordinates: left + (width - 1) / 2,
// doubled. The pixel at a doubled offset d (of the parity of width - 1) is at (centre2 + d) / 2.
long long DoubledCentre(int left, int width) { return 2LL * left + width - 1; }

}  // namespace

void RasterLine(QImage& image, QPoint from, QPoint to, QRgb color)
{
    const Pixels pixels(image);
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (pixels.Inside(from) && pixels.Inside(to))
        Walk<false>(pixels, from, dx, dy, color);
    else
        Walk<true>(pixels, from, dx, dy, color);
}

void RasterEllipse(QImage& image, const QRect& box, QRgb pen, std::optional<QRgb> fill)
{
    if (box.isEmpty()) return;
    const Pixels pixels(image);
    const long long cx2 = DoubledCentre(box.left(), box.width());
    const long long cy2 = DoubledCentre(box.top(), box.height());
    const std::vector<Offset>& points = KnownQuadrant(box.width() - 1, box.height() - 1);
    const auto x = [cx2](long long u) { return int((cx2 + u) / 2); };
    const auto y = [cy2](long long v) { return int((cy2 + v) / 2); };
    if (fill) {
        // Each row is filled as wide as the outline is at that row or anywhere above it.
        std::vector<int> widest((box.height() + 1) / 2, -1);
        for (const Offset& p : points) widest[p.v / 2] = std::max(widest[p.v / 2], p.u);
        for (int row = int(widest.size()) - 1, u = -1; row >= 0; --row) {
            u = std::max(u, widest[row]);
            const int v = 2 * row + (box.height() - 1) % 2;
            pixels.Span(x(-u), x(u), y(v), *fill);
            pixels.Span(x(-u), x(u), y(-v), *fill);
        }
    }
    for (const Offset& p : points) {
        pixels.Put(x(p.u), y(p.v), pen);
        pixels.Put(x(-p.u), y(p.v), pen);
        pixels.Put(x(p.u), y(-p.v), pen);
        pixels.Put(x(-p.u), y(-p.v), pen);
    }
}

std::vector<QRect> OutlineCover(const QRect& box)
{
    // Runs of a quadrant's arc; the caller's damage merges runs where a box of two costs little.
    constexpr std::size_t kRunsPerQuadrant = 4;
    if (box.isEmpty()) return {};
    std::vector<Offset> points = KnownQuadrant(box.width() - 1, box.height() - 1);
    // Along the arc, from its top to its side.
    std::sort(points.begin(), points.end(),
              [](const Offset& a, const Offset& b) { return a.u != b.u ? a.u < b.u : a.v > b.v; });
    const long long cx2 = DoubledCentre(box.left(), box.width());
    const long long cy2 = DoubledCentre(box.top(), box.height());
    const std::size_t runs = std::min(kRunsPerQuadrant, points.size());
    std::vector<QRect> cover;
    cover.reserve(4 * runs);
    for (std::size_t run = 0; run < runs; ++run) {
        const auto first = points.begin() + std::ptrdiff_t(run * points.size() / runs);
        const auto last = points.begin() + std::ptrdiff_t((run + 1) * points.size() / runs);
        const auto [uLow, uHigh] = std::minmax_element(
            first, last, [](const Offset& a, const Offset& b) { return a.u < b.u; });
        const auto [vLow, vHigh] = std::minmax_element(
            first, last, [](const Offset& a, const Offset& b) { return a.v < b.v; });
        for (const int su : {-1, 1}) {
            for (const int sv : {-1, 1}) {
                const int x1 = int((cx2 + su * static_cast<long long>(uLow->u)) / 2);
                const int x2 = int((cx2 + su * static_cast<long long>(uHigh->u)) / 2);
                const int y1 = int((cy2 + sv * static_cast<long long>(vLow->v)) / 2);
                const int y2 = int((cy2 + sv * static_cast<long long>(vHigh->v)) / 2);
                cover.push_back(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                      QPoint(std::max(x1, x2), std::max(y1, y2))));
            }
        }
    }
    return cover;
}

void CopyPart(QImage& target, const QImage& source, const QRect& part)
{
    const QRect r = part & target.rect() & source.rect();
    if (r.isEmpty()) return;
    const Pixels to(target);
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.Line(y) + r.left(),
                    reinterpret_cast<const QRgb*>(source.constScanLine(y)) + r.left(), bytes);
}

}  // namespace platform
