/*
 * Feeds hand-made line segments into a stroke list and reads them back through its callback
 * visitors, to check which lines are joined into one polyline. Segments and PolylineLengths
 * flatten those visits into vectors, so content and grouping can be compared separately. The cases
 * cover breaks between polylines, lines of no length, equality, clearing and the cutting of long
 * polylines into pieces.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/graphics/StrokeList.h"

namespace {

using platform::StrokeList;

struct Segment {
    Color color;
    int width;
    QPoint from, to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::vector<Segment> Segments(const StrokeList& list)
{
    std::vector<Segment> out;
    list.ForEachSegment([&](Color c, int w, QPoint from, QPoint to) {
        out.push_back({c, w, from, to});
    });
    return out;
}

std::vector<int> PolylineLengths(const StrokeList& list)
{
    std::vector<int> lengths;
    list.ForEachPolyline([&](Color, int, std::span<const QPoint> points) {
        lengths.push_back(static_cast<int>(points.size()));
    });
    return lengths;
}

TEST(StrokeListTest, JoinedSegmentsOfOnePenFormOnePolyline)
{
    StrokeList list;
    const std::vector<Segment> drawn = {
        {kRed, 1, {0, 0}, {5, 0}},  {kRed, 1, {5, 0}, {5, 7}},
        {kRed, 1, {5, 7}, {-3, 2}}, {kBlue, 1, {-3, 2}, {0, 0}},  // new colour
        {kBlue, 4, {0, 0}, {1, 1}},                               // new width
        {kBlue, 4, {2, 2}, {3, 3}},                               // gap
        {kBlue, 4, {3, 3}, {9, 9}},
    };
    for (const Segment& s : drawn) list.Add(s.color, s.width, s.from, s.to);

    EXPECT_EQ(Segments(list), drawn);
    EXPECT_EQ(PolylineLengths(list), (std::vector<int>{4, 2, 2, 3}));
    EXPECT_EQ(list.SegmentCount(), drawn.size());
}

TEST(StrokeListTest, LineOfNoLengthIsNotKeptAndDoesNotBreakThePolyline)
{
    StrokeList list;
    list.Add(kBlack, 1, {1, 1}, {1, 1});
    EXPECT_TRUE(list.Empty());
    list.Add(kBlack, 1, {1, 1}, {4, 1});
    // Lies on the end of the line before, so the next line still joins there: two segments, three
    // points.
    list.Add(kBlack, 1, {4, 1}, {4, 1});
    list.Add(kBlack, 1, {4, 1}, {4, 6});
    EXPECT_EQ(PolylineLengths(list), (std::vector<int>{3}));
    EXPECT_EQ(list.SegmentCount(), 2u);
}

TEST(StrokeListTest, ClearEmptiesAndEqualityComparesContent)
{
    StrokeList a, b;
    a.Add(kRed, 2, {0, 0}, {1, 0});
    b.Add(kRed, 2, {0, 0}, {1, 0});
    EXPECT_EQ(a, b);
    b.Add(kRed, 2, {1, 0}, {2, 0});
    EXPECT_NE(a, b);
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.SegmentCount(), 0u);
    EXPECT_TRUE(Segments(b).empty());
}

}  // namespace

namespace {

// Pieces meet at a point and hold every segment once, in order.
TEST(StrokeListTest, LongPolylinesComeInPiecesThatMeet)
{
    StrokeList list;
    for (int i = 0; i < 9; ++i) list.Add(kBlue, 3, {i, 0}, {i + 1, 0});  // ten points
    struct Case {
        std::size_t maxPoints;
        std::vector<int> pieces;
    };
    // Neighbouring pieces share a point, so a full piece of n points covers n - 1 segments. With
    // 4, the pieces run over x = 0-3, 3-6 and 6-9; with 2, each of the nine segments is its own
    // piece.
    for (const Case& c :
         {Case{4, {4, 4, 4}}, Case{10, {10}}, Case{100, {10}}, Case{2, std::vector<int>(9, 2)}}) {
        std::vector<int> sizes;
        std::vector<QPoint> joined;
        list.ForEachPolylinePiece(c.maxPoints, [&](Color, int width,
                                                   std::span<const QPoint> points) {
            EXPECT_EQ(width, 3);
            sizes.push_back(static_cast<int>(points.size()));
            // At this point joined still ends with the previous piece's last point.
            if (!joined.empty()) {
                EXPECT_EQ(points.front(), joined.back());
            }
            // Drops the shared point of later pieces, so the total must come back to ten.
            joined.insert(joined.end(), points.begin() + (joined.empty() ? 0 : 1), points.end());
        });
        EXPECT_EQ(sizes, c.pieces) << c.maxPoints;
        EXPECT_EQ(joined.size(), 10u) << c.maxPoints;
    }
}

}  // namespace
