// The recorded figure written as SVG and PDF, rendered by independent renderers (rsvg-convert,
// pdftoppm) and compared with the picture on the screen: the same colours, and every segment's
// pixels within one pixel.

#include <QTemporaryDir>

#include "document/FigureFiles.h"
#include "document/HistoryScript.h"
#include "engine/FigureRecord.h"
#include "support/ProgramRun.h"
#include "support/ScriptFixture.h"

namespace {

constexpr QRgb kBackground = qRgb(0x40, 0x30, 0x20);  // BG=$203040
// The script puts blue in the high byte, so COLOR1=$0000FF draws this red and COLOR1=$FF0000 the
// blue below.
constexpr QRgb kThinRed = qRgb(255, 0, 0);
constexpr QRgb kWideBlue = qRgb(0, 0, 255);
constexpr QRgb kText = qRgb(0, 0, 0);

int Distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// An antialiased pixel belongs to the line when it is nearer the line's colour than the ground.
bool Shows(QRgb rendered, QRgb line)
{
    // A red pixel half mixed with the ground, about (160, 24, 16), is 9857 from red and 10048 from
    // the ground, so it counts as line. Black text is 7424 from the ground but 65025 from red or
    // blue, so it counts as neither.
    return Distance(rendered, line) < Distance(rendered, kBackground);
}

bool AnyNear(const QImage& image, int x, int y, const std::function<bool(QRgb)>& test)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            // Neighbours outside the image are skipped before pixel() is asked for them; at a
            // corner only four pixels are tried.
            if (image.rect().contains(p) && test(image.pixel(p))) return true;
        }
    return false;
}

// Segment pixels of the picture with no rendered pixel of their colour within one pixel, and
// rendered line pixels with no picture pixel of that colour within one pixel.
int Mismatches(const QImage& picture, const QImage& rendered)
{
    // Both directions are needed: the first finds lines the renderer left out, the second lines it
    // added or moved. The loops take the picture's size for both images, so the sizes must agree,
    // which ExpectSameFigure asserts first.
    int mismatches = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (QRgb line : {kThinRed, kWideBlue}) {
                if (picture.pixel(x, y) == line &&
                    !AnyNear(rendered, x, y, [line](QRgb p) { return Shows(p, line); }))
                    ++mismatches;
                if (Shows(rendered.pixel(x, y), line) &&
                    !AnyNear(picture, x, y, [line](QRgb p) { return p == line; }))
                    ++mismatches;
            }
    return mismatches;
}

bool HasColour(const QImage& image, QRgb colour)
{
    // The bound of 27 allows a difference of 3 in all three channels at once, or of 5 in one alone
    // (25), but not of 6 (36).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), colour) <= 3 * 3 * 3) return true;
    return false;
}

QImage Rendered(const std::string& program, const QStringList& arguments, const QString& png)
{
    // A failed tool gives a null image, which then fails the size check in ExpectSameFigure.
    if (!ToolOutput(program, arguments)) return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

class VectorExport : public ScriptFixture {
protected:
    // A large thin figure that runs off the picture and under a message, then a wide one drawn
    // after the message.
    void DrawFigure()
    {
        // The first pen reaches 200 + 60 + 95 = 355 from the centre, past the edge at 300; the
        // second reaches only 100 - 30 + 25 = 95.
        ASSERT_TRUE(
            RunScriptFile("BG=$203040\r\nCLEAR\r\nN1=200\r\nN2=60\r\nINTERNAL=0\r\n"
                          "PENPOS=95\r\nCOLOR1=$0000FF\r\nSTART\r\nMSG=vector text\r\n"
                          "N1=100\r\nN2=30\r\nINTERNAL=1\r\nPENPOS=25\r\nPENW=5\r\n"
                          "COLOR1=$FF0000\r\nSTART\r\n"));
        picture = DrawingBitmap->Image().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(DrawnFigure().Layers().size(), 2u);
    }

    void ExpectSameFigure(const QImage& rendered)
    {
        ASSERT_EQ(rendered.size(), picture.size());
        // Mismatches looks at red and blue only, so the ground and the text are checked here.
        for (QRgb colour : {kBackground, kThinRed, kWideBlue, kText})
            EXPECT_TRUE(HasColour(rendered, colour)) << std::hex << colour;
        EXPECT_EQ(rendered.pixel(599, 599), kBackground);
        EXPECT_EQ(Mismatches(picture, rendered), 0);
    }

    // Set by DrawFigure, which must run before ExpectSameFigure.
    QImage picture;
};

TEST_F(VectorExport, SvgRenderedIndependentlyIsThePicture)
{
    DrawFigure();
    const QString svg = dir.filePath("figure.svg");
    ExportVectors(svg);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The embedded history also holds these words, but after "MSG="; the ">" ties the match to the
    // content of an element.
    EXPECT_TRUE(file.readAll().contains(">vector text"));
    ExpectSameFigure(Rendered("rsvg-convert",
                              {"-w", "600", "-h", "600", "-o", dir.filePath("svg.png"), svg},
                              dir.filePath("svg.png")));
}

TEST_F(VectorExport, SvgGroupsEachRunUnderItsSettingsAndCarriesTheHistory)
{
    DrawFigure();
    const QString svg = dir.filePath("figure.svg");
    ExportVectors(svg);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text.count("<g id=\"run-"), 2);
    // The script sets neither LIMIT nor GRAD: the title also carries settings left as they were.
    EXPECT_TRUE(text.contains("<title>LIMIT=AUTO GRAD=0 N1=200 N2=60 INTERNAL=0 PENPOS=95"));
    EXPECT_TRUE(text.contains("N1=100 N2=30 INTERNAL=1 PENPOS=25"));
    EXPECT_EQ(EmbeddedScript(svg), CurrentHistoryScript());
}

TEST_F(VectorExport, PdfCarriesTheHistoryInItsMetadata)
{
    DrawFigure();
    const QString pdf = dir.filePath("figure.pdf");
    ExportVectors(pdf);
    const std::optional<QByteArray> info = ToolOutput("pdfinfo", {"-meta", pdf});
    ASSERT_TRUE(info);
    const QByteArray& xmp = *info;
    EXPECT_TRUE(xmp.contains("<gearpen:history"));
    // The carriage return must be a character reference, because an XML parser turns a bare one
    // into a line feed.
    EXPECT_TRUE(xmp.contains("MSG=vector text&#13;"));
    EXPECT_TRUE(xmp.contains("ポルメリカ"));
}

TEST_F(VectorExport, PdfRenderedIndependentlyIsThePicture)
{
    DrawFigure();
    const QString pdf = dir.filePath("figure.pdf");
    ExportVectors(pdf);
    const std::optional<QByteArray> text = ToolOutput("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains("vector text"));
    // At 72 dots per inch one PDF point becomes one pixel, and -singlefile keeps a page number out
    // of the output name.
    ExpectSameFigure(Rendered("pdftoppm",
                              {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("pdf")},
                              dir.filePath("pdf.png")));
}

TEST_F(VectorExport, ClearStartsTheRecordAfresh)
{
    DrawFigure();
    SetForm1->ClearBtn->click();
    ASSERT_TRUE(RunEventsUntil([] { return DrawnFigure().SegmentCount() == 0; }));
    EXPECT_EQ(DrawnFigure().Background(), DrawState.BackColor);
    // A cleared record still has one layer, open for the next segments; DrawFigure had left two.
    EXPECT_EQ(DrawnFigure().Layers().size(), 1u);
}

}  // namespace
