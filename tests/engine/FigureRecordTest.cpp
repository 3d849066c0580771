// The record of what is drawn since the last clear: polylines per pen, layers closed by messages,
// the pen the picture really draws with, and the bound on its memory.

#include "engine/FigureRecord.h"
#include "support/ScriptFixture.h"

namespace {

std::vector<std::pair<int, std::size_t>> Polylines(const platform::StrokeList& strokes)
{
    std::vector<std::pair<int, std::size_t>> widthAndPoints;
    strokes.ForEachPolyline([&](Color, int width, std::span<const QPoint> points) {
        widthAndPoints.emplace_back(width, points.size());
    });
    return widthAndPoints;
}

TEST(FigureRecord, MessagesCloseLayersAndClearStartsAfresh)
{
    FigureRecord record;
    record.AddSegment(kRed, 1, {0, 0}, {5, 0});
    record.AddSegment(kRed, 1, {5, 0}, {5, 5});
    record.AddMessage("hello", {2, 3});
    record.AddSegment(kRed, 1, {5, 5}, {9, 9});  // drawn over the message: a layer of its own
    ASSERT_EQ(record.Layers().size(), 2u);
    EXPECT_EQ(Polylines(record.Layers()[0].strokes),
              (std::vector<std::pair<int, std::size_t>>{{1, 3}}));
    ASSERT_TRUE(record.Layers()[0].message);
    EXPECT_EQ(record.Layers()[0].message->band, kWhite);  // the brush before any clear
    EXPECT_FALSE(record.Layers()[1].message);
    EXPECT_EQ(record.SegmentCount(), 3u);

    record.Clear(kBlue);
    record.AddMessage("on blue", {0, 0});
    EXPECT_EQ(record.Background(), kBlue);
    EXPECT_EQ(record.SegmentCount(), 0u);
    EXPECT_EQ(record.Layers()[0].message->band, kBlue);
}

// The record fills its bound, 8 bytes a segment of one pen besides what the record itself is, and
// stops there: not at the last doubling of its list below the bound, which left it at half (at
// 256 MB, 2^24 segments rather than 33.5 million).
TEST(FigureRecord, FillsItsBoundThenStopsUntilTheNextClear)
{
    constexpr std::size_t kBound = 4096;
    FigureRecord record(kBound);
    for (int i = 0; i < 2000; ++i) record.AddSegment(kBlack, 1, {i, 0}, {i + 1, 0});
    record.AddMessage("left out as well", {0, 0});
    EXPECT_FALSE(record.Complete());
    const std::size_t fixed = sizeof(FigureRecord) + sizeof(FigureLayer);
    EXPECT_GE(record.SegmentCount(), (kBound - fixed) / sizeof(QPoint) - 10);
    EXPECT_LE(record.Bytes(), kBound);
    EXPECT_EQ(record.Layers().size(), 1u);
    record.Clear(kWhite);
    EXPECT_TRUE(record.Complete());
    record.AddSegment(kBlack, 1, {0, 0}, {1, 1});
    EXPECT_EQ(record.SegmentCount(), 1u);
}

using RecordedSegments = ScriptFixture;

// The pen the canvas keeps: a negative width is ignored, so the segment is as wide as the last.
TEST_F(RecordedSegments, HaveThePenThePictureDrawsWith)
{
    ClearDrawing();
    DrawState.SegmentCount = 0;
    DrawState.DrawSpeed = 30;
    const auto draw = [](double width, double x0, double x1) {
        DrawState.LineWidth = width;
        DrawState.PrevPenX = x0;
        DrawState.PrevPenY = 0.0;
        DrawState.PenX = x1;
        DrawState.PenY = 0.0;
        DrawSegment();
    };
    draw(3.0, 0.0, 10.4);
    draw(-2.0, 10.4, 20.0);
    draw(0.4, 20.0, 30.0);
    EXPECT_EQ(Polylines(DrawnFigure().Layers()[0].strokes),
              (std::vector<std::pair<int, std::size_t>>{{3, 3}, {0, 2}}));
    EXPECT_EQ(DrawnFigure().Background(), DrawState.BackColor);
}

}  // namespace
