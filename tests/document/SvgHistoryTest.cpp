// The history an SVG carries in its metadata, read from bytes someone else may have made: read
// back exactly up to the largest a picture carries, and no more of the file taken in than a
// bounded head.

#include <gtest/gtest.h>

#include "document/PngText.h"
#include "support/PeakMemory.h"
#include "support/SvgWithHistory.h"

namespace {

// The reader's bound made small, so that the tests stay quick under the sanitizers; the program
// reads with kMaxEmbeddedScriptBytes.
constexpr std::size_t kBound = std::size_t{64} * 1024;

TEST(SvgHistory, TheLargestHistoryReadsBackAsBase64)
{
    // Bytes that are no Shift-JIS text go into base64, a third longer than the history.
    const std::string bytes(kBound, '\x80');
    EXPECT_EQ(HistoryOfSvg(SvgWithHistory(bytes), kBound), bytes);
    EXPECT_EQ(HistoryOfSvg(SvgWithHistory(bytes + "\x80"), kBound), std::nullopt);
}

TEST(SvgHistory, NothingBeyondTheBoundIsRead)
{
    const std::string history = "N1=90\r\nSTART\r\n";
    QByteArray svg = SvgWithHistory(history);
    ASSERT_EQ(HistoryOfSvg(svg, kBound), history);
    // A title larger than any history, before the metadata: the reader stops inside it.
    const qsizetype start = svg.indexOf("<metadata");
    ASSERT_GT(start, 0);
    svg.insert(start, "<title>" + QByteArray(6 * qsizetype{kBound} + (64 << 10), 'a') + "</title>");
    EXPECT_EQ(HistoryOfSvg(svg, kBound), std::nullopt);
}

TEST(SvgHistory, ARejectedHistoryEndsTheSearch)
{
    // The first history is base64 that does not decode; a good one follows it, inside the
    // metadata or after it. The first history found decides: the file carries none.
    const QByteArray good = SvgWithHistory("N1=90\r\nSTART\r\n");
    const qsizetype from = good.indexOf("<gearpen:history");
    const qsizetype end = good.indexOf("</metadata>") + qsizetype(sizeof "</metadata>") - 1;
    ASSERT_GT(from, 0);
    const QByteArray element = good.mid(from, good.indexOf("</metadata>") - from);
    const QByteArray rejected = "<gearpen:history encoding=\"base64\">@@@@</gearpen:history>";
    const QByteArray before = good.left(from), after = good.mid(end);
    for (const QByteArray& svg : {before + rejected + element + "</metadata>" + after,
                                  before + rejected + "</metadata>" + element + after}) {
        SCOPED_TRACE(svg.toStdString());
        EXPECT_EQ(HistoryOfSvg(svg, kBound), std::nullopt);
    }
}

// Hostile XML of a few megabytes, which a reader would turn into hundreds of megabytes: an
// element nested a million deep where the history would be, and an entity used over and over in
// its text. Neither is a history, and what the reader holds stays small.
TEST(SvgHistory, NeitherDeepNestingNorEntitiesFillTheMemory)
{
    const QByteArray start =
        SvgWithHistory("").left(SvgWithHistory("").indexOf("<gearpen:history"));
    constexpr int kDepth = 1'000'000;
    const QByteArray deep = start + QByteArray("<a>").repeated(kDepth) +
                            QByteArray("</a>").repeated(kDepth) + "</metadata></svg>";
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e \"" +
                                QByteArray(4000, 'a') + "\">]>" + start.mid(start.indexOf("<svg")) +
                                "<gearpen:history>" + QByteArray("&e;").repeated(25'000) +
                                "</gearpen:history></metadata></svg>";
    for (const QByteArray* svg : {&deep, &entities}) {
        std::optional<std::string> history;
        const std::size_t peak = PeakMemoryGrowth([&] { history = HistoryOfSvg(*svg); });
        EXPECT_EQ(history, std::nullopt);
        EXPECT_LT(peak, std::size_t{16} << 20) << svg->left(80).toStdString();
    }
}

}  // namespace
