// The damage keeps what changed as a few rectangles: boxes that cost little merged, boxes far
// apart kept apart, never a box lost.

#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>
#include <vector>

#include "platform/graphics/Damage.h"

namespace {

struct DamageCase {
    const char* name;
    std::vector<QRect> boxes;
    std::vector<QRect> expected;  // the rectangles, in any order
};

// Short segments along a curve, each box beginning where the previous one ended.
std::vector<QRect> Chain(int segments)
{
    std::vector<QRect> boxes;
    boxes.reserve(std::size_t(segments));
    for (int i = 0; i < segments; ++i) boxes.push_back(QRect(100 + 4 * i, 100 + i * i / 8, 5, 3));
    return boxes;
}

const DamageCase kCases[] = {
    {"OverlappingBoxesMerge", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
    {"BoxInsideAnotherAddsNothing", {{0, 0, 100, 100}, {40, 40, 3, 3}}, {{0, 0, 100, 100}}},
    {"FarApartStayApart",
     {{0, 0, 20, 20}, {300, 300, 20, 20}},
     {{0, 0, 20, 20}, {300, 300, 20, 20}}},
    // 10 pixels high, 60 apart: the box between them adds 600 pixels, less than a rectangle.
    {"NearEnoughMerge", {{0, 0, 100, 10}, {160, 0, 100, 10}}, {{0, 0, 260, 10}}},
    // 110 apart: 1,100 pixels between them.
    {"JustTooFarApart", {{0, 0, 100, 10}, {210, 0, 100, 10}}, {{0, 0, 100, 10}, {210, 0, 100, 10}}},
    // The merged box now reaches one it did not meet.
    {"MergedBoxMeetsAThird",
     {{0, 0, 40, 40}, {200, 0, 40, 40}, {40, 0, 160, 40}},
     {{0, 0, 240, 40}}},
    {"EmptyBoxesAreIgnored", {{5, 5, 0, 7}, {}, {9, 9, 4, 0}}, {}},
    {"ChainOfSegmentsIsOneBox", Chain(20), {QRect(100, 100, 81, 48)}},
};

TEST(Damage, MergesWhatCostsLittleAndKeepsApartWhatIsFarApart)
{
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        platform::Damage damage;
        for (const QRect& box : c.boxes) damage.Add(box);
        std::vector<QRect> rects(damage.begin(), damage.end());
        const auto byPlace = [](const QRect& a, const QRect& b) {
            return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
        };
        std::vector<QRect> expected = c.expected;
        std::sort(rects.begin(), rects.end(), byPlace);
        std::sort(expected.begin(), expected.end(), byPlace);
        EXPECT_EQ(rects, expected);
        EXPECT_EQ(damage.IsEmpty(), expected.empty());
    }
}

// More boxes far apart than rectangles kept: each box still lies wholly in one rectangle.
TEST(Damage, BeyondItsRectanglesMergesAndLosesNothing)
{
    // 400 apart: a box of two adds 1,191 pixels or more.
    std::vector<QRect> boxes;
    for (int y = 0; y <= 1600; y += 400)
        for (int x = 0; x <= 2800; x += 400) boxes.push_back(QRect(x, y, 3, 3));
    platform::Damage damage;
    for (const QRect& box : boxes) damage.Add(box);
    EXPECT_EQ(damage.Count(), platform::Damage::kMostRects);
    for (const QRect& box : boxes)
        EXPECT_TRUE(std::any_of(damage.begin(), damage.end(),
                                [&box](const QRect& rect) { return rect.contains(box); }))
            << box.x() << "," << box.y();
    EXPECT_EQ(damage.Bounds(), QRect(0, 0, 2803, 1603));
    EXPECT_TRUE(damage.Contains({2802, 1601}));
    EXPECT_FALSE(damage.Contains({2803, 1603}));
}

}  // namespace
