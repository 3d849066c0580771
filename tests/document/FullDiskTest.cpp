// Every writer on a disk that fills up while it writes: the menu's pictures, vectors, film and
// settings script, and a script's SAVE. The save fails with the cause named, the file that was
// there keeps its contents, and nothing else is left on the disk.

#include <QDir>

#include "SmallDisk.h"
#include "document/FigureFiles.h"
#include "document/FilmProcess.h"
#include "document/HistoryScript.h"
#include "document/OwnProgram.h"
#include "document/SaveTarget.h"
#include "support/ScriptFixture.h"

namespace {

constexpr std::size_t kDiskKilobytes = 256;
constexpr char kOldContents[] = "the file that was there.";
const QString kFullDisk = QStringLiteral("ディスクがいっぱいです");

enum class Writer { Menu, SaveLine };

struct FullDiskCase {
    const char* name;
    Writer writer;
    const char* suffix;
    std::size_t room;  // bytes left on the disk: a block, so the first writes succeed
};

constexpr std::size_t kSomeBlocks = 4096;

const FullDiskCase kCases[] = {
    {"MenuPng", Writer::Menu, "png", kSomeBlocks},
    {"MenuJpeg", Writer::Menu, "jpg", kSomeBlocks},
    {"MenuBmp", Writer::Menu, "bmp", kSomeBlocks},
    {"MenuSvg", Writer::Menu, "svg", kSomeBlocks},
    {"MenuPdf", Writer::Menu, "pdf", kSomeBlocks},
    {"MenuFilm", Writer::Menu, "webp", kSomeBlocks},
    // A settings script is shorter than a block: the disk is full to the last byte.
    {"MenuSettingsScript", Writer::Menu, "txt", 0},
    {"SaveLinePng", Writer::SaveLine, "png", kSomeBlocks},
    {"SaveLineJpeg", Writer::SaveLine, "jpg", kSomeBlocks},
    {"SaveLineBmp", Writer::SaveLine, "bmp", kSomeBlocks},
    {"SaveLineSvg", Writer::SaveLine, "svg", kSomeBlocks},
    {"SaveLinePdf", Writer::SaveLine, "pdf", kSomeBlocks},
    {"SaveLineFilm", Writer::SaveLine, "webp", kSomeBlocks},
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

// Saves the current figure as the menu does; a film made apart as the menu has it made.
void SaveFromMenu(const QString& path)
{
    if (path.endsWith(".txt"))
        SaveSettingsScript(path);
    else if (IsVectorName(path))
        ExportVectors(path);
    else if (IsFilmName(path))
        SaveFilm(SaveTarget::ChosenPath(path), FilmMadeApart(CurrentHistoryScript(), path));
    else
        SavePicture(path);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

class FullDisk : public ScriptFixture, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetProgramFile(GEARPEN_PROGRAM);
        // Eight revolutions of a figure that never closes, in a gradation: files of tens of
        // kilobytes.
        SetForm1->Hasu2->SetPosition(47);
        SetForm1->AutoLimit->SetChecked(false);
        SetForm1->DrawRange->SetText("8");
        SetForm1->GradModeList->SetItemIndex(1);
        SetForm1->GradModeListChange();
        SetForm1->Edit4->SetText("3");
    }
};

TEST_P(FullDisk, SaveFailsNamingTheCauseAndKeepsTheOldFile)
{
    SmallDisk disk(kDiskKilobytes);
    if (!disk.Mounted()) GTEST_SKIP() << disk.reason;
    const FullDiskCase& c = GetParam();
    const QString name = QStringLiteral("figure.") + c.suffix;
    const QString path = disk.FilePath(name);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(kOldContents);
    old.close();

    QString message;
    if (c.writer == Writer::Menu) {
        ASSERT_TRUE(RunFigure());
        // On a roomy disk the file is larger than the room left, so some writes succeed first.
        SaveFromMenu(dir.filePath(name));
        ASSERT_GT(QFileInfo(dir.filePath(name)).size(), static_cast<qint64>(c.room));
        ASSERT_TRUE(disk.Fill(c.room));
        try {
            SaveFromMenu(path);
            ADD_FAILURE() << "saved on a full disk";
        } catch (const FigureFileError& error) {
            message = QString::fromUtf8(error.what());
        }
    } else {
        const QString script = disk.FilePath("script.txt");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("START\r\nSAVE=") + name.toLatin1() + "\r\nPENPOS=77\r\n");
        file.close();
        ASSERT_TRUE(disk.Fill(c.room));
        StartScript(script);
        ASSERT_TRUE(WaitSuspended());
        ASSERT_EQ(errors.size(), 1u);
        message = errors[0].text;
        EXPECT_NE(SetForm1->PenPos->Position(), 77) << "the script ends at the failing line";
    }
    EXPECT_TRUE(message.contains(kFullDisk)) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(Contents(path), kOldContents);
    QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    left.removeAll("script.txt");
    EXPECT_EQ(left, QStringList{name});
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
