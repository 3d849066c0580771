// The history an SVG carries in its metadata, read from bytes someone else may have made: read
// back exactly up to the largest a picture carries, and no more of the file taken in than a
// bounded head.

#include <gtest/gtest.h>

#include "PngText.h"
#include "SvgWithHistory.h"

namespace {

TEST(SvgHistory, TheLargestHistoryReadsBackAsBase64)
{
    // Bytes that are no Shift-JIS text go into base64, a third longer than the history.
    const std::string bytes(kMaxEmbeddedScriptBytes, '\x80');
    EXPECT_EQ(HistoryOfSvg(SvgWithHistory(bytes)), bytes);
}

TEST(SvgHistory, NothingBeyondTheBoundIsRead)
{
    const std::string history = "N1=90\r\nSTART\r\n";
    QByteArray svg = SvgWithHistory(history);
    ASSERT_EQ(HistoryOfSvg(svg), history);
    // A title larger than any history, before the metadata: the reader stops inside it.
    const qsizetype start = svg.indexOf("<metadata");
    ASSERT_GT(start, 0);
    svg.insert(start, "<title>" + QByteArray(6 * qsizetype{kMaxEmbeddedScriptBytes}, 'a') +
                          "</title>");
    EXPECT_EQ(HistoryOfSvg(svg), std::nullopt);
    EXPECT_EQ(HistoryOfSvg(SvgWithHistory(std::string(kMaxEmbeddedScriptBytes + 3, '\x80'))),
              std::nullopt);
}

}  // namespace
