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

// Messages count toward the bound with all they hold, their layer and its place in the list
// included: a script of a million messages stops the record at its bound, as segments do.
TEST(FigureRecord, MessagesCountTowardTheBound)
{
    constexpr std::size_t kBound = 64 << 10;
    FigureRecord record(kBound);
    for (int i = 0; i < 20000 && record.Complete(); ++i) record.AddMessage("x", {0, 0});
    EXPECT_FALSE(record.Complete());
    EXPECT_LE(record.Bytes(), kBound);
    EXPECT_GT(record.Bytes(), kBound / 2);
    record.AddSegment(kBlack, 1, {0, 0}, {1, 1});
    EXPECT_EQ(record.SegmentCount(), 0u);
}

// Taken back to a mark, the record is as it was there, and goes on as it would have: the same
// layers as a record that never went further.
TEST(FigureRecord, RollsBackToAMarkAndGoesOnFromThere)
{
    const auto drawUntilMark = [](FigureRecord& record) {
        record.BeginPart({{}, 2});
        record.AddSegment(kRed, 2, {0, 0}, {5, 0});
        record.AddSegment(kRed, 2, {5, 0}, {5, 5});
        record.AddMessage("over it", {1, 1});
        record.AddSegment(kRed, 2, {5, 5}, {9, 9});
    };
    const auto goOn = [](FigureRecord& record) {
        record.AddSegment(kRed, 2, {9, 9}, {9, 20});
        record.BeginPart({{}, 3});
        record.AddSegment(kBlue, 3, {9, 20}, {0, 20});
    };
    FigureRecord record, straight;
    drawUntilMark(record);
    drawUntilMark(straight);
    const FigureRecord::Mark mark = record.Where();
    goOn(record);
    record.AddMessage("later", {2, 2});
    record.BeginPart({{}, 4});
    record.AddSegment(kGreen, 4, {0, 0}, {3, 3});
    record.RollBack(mark);
    EXPECT_EQ(record.SegmentCount(), straight.SegmentCount());
    goOn(record);
    goOn(straight);
    ASSERT_EQ(record.Layers().size(), straight.Layers().size());
    for (std::size_t i = 0; i < record.Layers().size(); ++i) {
        const FigureLayer& a = record.Layers()[i];
        const FigureLayer& b = straight.Layers()[i];
        EXPECT_TRUE(a.strokes == b.strokes) << i;
        EXPECT_EQ(a.part.has_value(), b.part.has_value()) << i;
        if (a.part && b.part) {
            EXPECT_EQ(a.part->penWidth, b.part->penWidth) << i;
        }
        EXPECT_EQ(a.message.has_value(), b.message.has_value()) << i;
    }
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
