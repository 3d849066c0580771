// The script command SAVE, headless: every type by its extension, relative names from the
// script's folder, and names that cannot be written failing like any other line.

#include <QDir>
#include <QImageReader>

#include "ScriptFixture.h"

namespace {

using SaveCommand = ScriptFixture;

// Gives an empty array when the file cannot be opened, so a missing file fails the content checks
// below instead of needing one of its own.
QByteArray Head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

TEST_F(SaveCommand, EveryTypeByItsExtensionBesideTheScript)
{
    // If the two folders were the same, the test could not tell names taken from the script's
    // folder from names taken from the current one.
    ASSERT_NE(QDir::currentPath(), dir.path());
    // PENPOS comes last, so its value shows that the script got past every SAVE.
    ASSERT_TRUE(RunScriptFile("N1=100\r\nSTART\r\nSAVE=a.png\r\nSAVE=b.BMP\r\nSAVE=c.jpg\r\n"
                              "SAVE=d.svg\r\nSAVE=e.pdf\r\nSAVE=" +
                              dir.filePath("f.png").toStdString() + "\r\nPENPOS=77\r\n"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
    const QImage picture = DrawingBitmap->Image();
    // PNG and BMP lose nothing, so these must match the figure exactly; JPEG is lossy and is
    // checked only for format and size.
    for (const char* name : {"a.png", "b.BMP", "f.png"})
        EXPECT_EQ(DifferingPixels(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32),
                                  picture), 0) << name;
    EXPECT_EQ(QImageReader(dir.filePath("c.jpg")).format(), "jpeg");
    EXPECT_EQ(QImage(dir.filePath("c.jpg")).size(), picture.size());
    EXPECT_TRUE(Head(dir.filePath("d.svg"), 200).contains("<svg"));
    EXPECT_TRUE(Head(dir.filePath("e.pdf"), 5).startsWith("%PDF-"));
    EXPECT_FALSE(QFile::exists("a.png"));
}

struct BadName {
    const char* name;
    std::string_view line;
    const char* shown;  // part of the error box's text
};

// Each line fails for a different reason, and `shown` is the piece of the message that tells the
// reasons apart.
const BadName kBadNames[] = {
    {"FolderThatDoesNotExist", "SAVE=missing/x.png", "missing/x.png"},
    {"FolderNotWritable", "SAVE=/proc/x.png", "/proc/x.png"},
    {"UnknownType", "SAVE=x.gif", "png, jpg, jpeg, bmp, svg, pdf"},
    {"NoName", "SAVE=", "保存できません"},
};

class SaveFailure : public ScriptFixture, public ::testing::WithParamInterface<BadName> {};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const BadName& c, std::ostream* out) { *out << c.name; }

TEST_P(SaveFailure, IsReportedEndsTheScriptAndTheProgramGoesOn)
{
    // The run itself succeeds even though its line fails; the failure shows only in `errors`.
    ASSERT_TRUE(RunScriptFile(std::string(GetParam().line) + "\r\nPENPOS=77\r\n"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8(GetParam().shown)))
        << errors[0].text.toStdString();
    EXPECT_NE(SetForm1->PenPos->Position(), 77);
    EXPECT_FALSE(DrawState.ScriptActive);
    // Only the script may be left in the folder: a failed SAVE leaves no empty or partial file
    // there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"script.txt"});
    EXPECT_TRUE(RunFigure());
}

INSTANTIATE_TEST_SUITE_P(Names, SaveFailure, ::testing::ValuesIn(kBadNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
