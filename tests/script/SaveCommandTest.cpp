// The script command SAVE, headless: every type by its extension (a film of the picture so far
// too), relative names from the script's folder and never outside it, and names that cannot be
// written failing like any other line.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <fstream>

#include "document/FigureFiles.h"
#include "document/OwnProgram.h"
#include "document/SaveTarget.h"
#include "fixtures/Hostile.h"
#include "support/FilmFrames.h"
#include "support/ProgramRun.h"
#include "support/ScriptFixture.h"

namespace {

using SaveCommand = ScriptFixture;

QByteArray Head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Every file and folder below `folder`, with what each file holds.
std::map<QString, QByteArray> Tree(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        tree[path] = info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget())
                                      : Head(path, 1 << 20);
    }
    return tree;
}

TEST_F(SaveCommand, EveryTypeByItsExtensionBesideTheScript)
{
    ASSERT_NE(QDir::currentPath(), dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(
        RunScriptFile("N1=100\r\nSTART\r\nSAVE=a.png\r\nSAVE=b.BMP\r\nSAVE=c.jpg\r\n"
                      "SAVE=d.svg\r\nSAVE=e.pdf\r\nSAVE=sub/f.png\r\nSAVE=./sub//g.png\r\n"
                      "PENPOS=77\r\n"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
    const QImage picture = DrawingBitmap->Image();
    for (const char* name : {"a.png", "b.BMP", "sub/f.png", "sub/g.png"})
        EXPECT_EQ(DifferingPixels(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32),
                                  picture),
                  0)
            << name;
    EXPECT_EQ(QImageReader(dir.filePath("c.jpg")).format(), "jpeg");
    EXPECT_EQ(QImage(dir.filePath("c.jpg")).size(), picture.size());
    EXPECT_TRUE(Head(dir.filePath("d.svg"), 200).contains("<svg"));
    EXPECT_TRUE(Head(dir.filePath("e.pdf"), 5).startsWith("%PDF-"));
    EXPECT_FALSE(QFile::exists("a.png"));
}

// A gallery script run again replaces its own pictures; a private file stays private. The second
// run is a program of its own, since a process runs one script, started last, since the thread
// sanitizer allows no new thread after a process is started.
// The film of the picture as it is at the line, made apart: the window goes on as it was.
TEST_F(SaveCommand, FilmOfThePictureSoFar)
{
    SetProgramFile(GEARPEN_PROGRAM);
    ASSERT_TRUE(
        RunScriptFile("N1=100\r\nCIRCLE=0\r\nSTART\r\nSAVE=so-far.webp\r\n"
                      "SAVE=so-far.png\r\nMSG=after\r\nSAVE=later.webp\r\nPENPOS=77\r\n"));
    EXPECT_TRUE(errors.empty()) << errors[0].text.toStdString();
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
    const FilmFrames soFar = DecodeFilmFile(dir.filePath("so-far.webp"));
    const FilmFrames later = DecodeFilmFile(dir.filePath("later.webp"));
    ASSERT_TRUE(soFar.decoded);
    ASSERT_TRUE(later.decoded);
    EXPECT_EQ(
        DifferingPixels(soFar.last,
                        QImage(dir.filePath("so-far.png")).convertToFormat(QImage::Format_RGB32)),
        0);
    EXPECT_EQ(DifferingPixels(later.last, DrawingBitmap->Image()), 0);
    // The message is one more pass of lines.
    EXPECT_EQ(later.digests.size(), soFar.digests.size() + 1);
}

TEST_F(SaveCommand, RunAgainReplacesTheFilesItMadeKeepingTheirPermissions)
{
    ASSERT_TRUE(RunScriptFile("N1=100\r\nSTART\r\nSAVE=a.png\r\nSAVE=b.svg\r\nSAVE=done.bmp\r\n"));
    ASSERT_TRUE(errors.empty());
    const QString png = dir.filePath("a.png");
    {
        QFile old(png);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("not the picture");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(png).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(dir.filePath("done.bmp")));
    ASSERT_TRUE(RunProgramUntil({scriptPath}, dir.filePath("done.bmp")));
    EXPECT_FALSE(QImage(png).isNull());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(png).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.png", "b.svg", "done.bmp", "script.txt"}));
}

// The file system's bytes of a folder whose name is not UTF-8.
std::string ForeignFolder(const QTemporaryDir& dir)
{
    std::string folder = QFile::encodeName(dir.path()).toStdString() + "/\xff\xfe-\x82\xa0";
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    return folder;
}

QImage PictureAt(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    return QImage::fromData(QByteArray::fromStdString(bytes)).convertToFormat(QImage::Format_RGB32);
}

// A Shift-JIS name becomes the same name in the file system's UTF-8.
TEST_F(SaveCommand, WorksInAFolderWhoseNameIsNotUtf8)
{
    const std::string folder = ForeignFolder(dir);
    const std::string script = folder + "/script.txt";
    std::ofstream(script, std::ios::binary)
        << "N1=90\r\nSTART\r\nSAVE=x.png\r\nSAVE=\x90\x7d.bmp\r\n";
    StartScript(script);
    ASSERT_TRUE(WaitSuspended());
    EXPECT_TRUE(errors.empty());
    for (const std::string name : {"x.png", "\xe5\x9b\xb3.bmp"})
        EXPECT_EQ(DifferingPixels(PictureAt(folder + "/" += name), DrawingBitmap->Image()), 0)
            << name;
}

TEST_F(SaveCommand, PngSavedInAFolderWhoseNameIsNotUtf8DrawsItsFigureAgain)
{
    const std::string folder = ForeignFolder(dir);
    SetForm1->Hasu2->SetPosition(27);
    SaveFigure(SaveTarget::InScriptFolder(folder + "/script.txt", "x.png"));
    const std::string png = folder + "/x.png";
    const std::optional<std::string> embedded = EmbeddedScript(png);
    ASSERT_TRUE(embedded);
    EXPECT_NE(embedded->find("N2=27\r\n"), std::string::npos);
    SetForm1->Hasu2->SetPosition(70);
    StartScript(png);
    ASSERT_TRUE(WaitSuspended());
    EXPECT_EQ(SetForm1->Hasu2->Position(), 27);
}

// What a refusal needs around the script: a subfolder, a link out of the folder, a folder where
// the file would go.
enum class Setup {
    Nothing,
    Subfolder,
    LinkedFolder,
    LinkedFile,
    DanglingLink,
    Folder,
    FileAsFolder,
};

struct BadName {
    const char* name;
    std::string_view line;  // or the hostile script of this name, when it ends in ".txt"
    Setup setup;
    const char* shown;  // part of the error box's text
};

const BadName kBadNames[] = {
    {"FolderThatDoesNotExist", "SAVE=missing/x.png", Setup::Nothing, "missing/x.png"},
    {"FileOnTheWay", "SAVE=file/x.png", Setup::FileAsFolder, "file/x.png"},
    {"UnknownType", "SAVE=x.gif", Setup::Nothing, "png, jpg, jpeg, bmp, svg, pdf"},
    {"NoName", "SAVE=", Setup::Nothing, "名前がありません"},
    {"OnlyAFolder", "SAVE=sub/", Setup::Subfolder, "名前がありません"},
    {"AbsoluteName", "save-absolute.txt", Setup::Nothing, "/tmp/gearpen-hostile-absolute.png"},
    {"ParentFolder", "save-parent.txt", Setup::Nothing, "フォルダの外"},
    {"ParentOfASubfolder", "save-parent-inside.txt", Setup::Subfolder, "フォルダの外"},
    {"NulByte", "save-nul.txt", Setup::Nothing, "gearpen-hostile.sh\\0.png"},
    {"LinkedFolder", "save-through-link.txt", Setup::LinkedFolder, "シンボリックリンク"},
    {"LinkedFile", "SAVE=linked.png", Setup::LinkedFile, "シンボリックリンク"},
    {"DanglingLink", "SAVE=dangling.png", Setup::DanglingLink, "シンボリックリンク"},
    {"FolderInTheWay", "SAVE=folder.png", Setup::Folder, "ファイルではない"},
};

class SaveFailure : public ScriptFixture, public ::testing::WithParamInterface<BadName> {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ASSERT_TRUE(outside.isValid());
        // The names the hostile scripts aim at outside their folder.
        QFile::remove("/tmp/gearpen-hostile-absolute.png");
        QFile::remove(QFileInfo(dir.path()).dir().filePath("gearpen-hostile-parent.png"));
        QFile photo(outside.filePath("photo.png"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("the user's own");
        photo.close();
        const QString folder = dir.path();
        switch (GetParam().setup) {
        case Setup::Nothing: break;
        case Setup::Subfolder: ASSERT_TRUE(QDir(folder).mkdir("sub")); break;
        case Setup::LinkedFolder:
            ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("link")));
            break;
        case Setup::LinkedFile:
            ASSERT_TRUE(QFile::link(outside.filePath("photo.png"), dir.filePath("linked.png")));
            break;
        case Setup::DanglingLink:
            ASSERT_TRUE(QFile::link(outside.filePath("new.png"), dir.filePath("dangling.png")));
            break;
        case Setup::Folder: ASSERT_TRUE(QDir(folder).mkdir("folder.png")); break;
        case Setup::FileAsFolder: WriteScript("", "file"); break;
        }
    }

    QTemporaryDir outside;
};

void PrintTo(const BadName& c, std::ostream* out) { *out << c.name; }

TEST_P(SaveFailure, IsReportedEndsTheScriptAndWritesNothing)
{
    const std::string_view line = GetParam().line;
    const std::string script =
        line.ends_with(".txt")
            ? HostileBytes(QString::fromUtf8(line.data(), qsizetype(line.size())))
            : std::string(line) + "\r\nPENPOS=77\r\n";
    ASSERT_FALSE(script.empty());
    const auto inside = Tree(dir.path());
    const auto around = Tree(outside.path());
    ASSERT_TRUE(RunScriptFile(script));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains(QString::fromUtf8(GetParam().shown)))
        << errors[0].text.toStdString();
    EXPECT_NE(SetForm1->PenPos->Position(), 77);
    EXPECT_FALSE(DrawState.ScriptActive);
    auto written = Tree(dir.path());
    written.erase(dir.filePath("script.txt"));
    auto before = inside;
    before.erase(dir.filePath("script.txt"));
    EXPECT_EQ(written, before);
    EXPECT_EQ(Tree(outside.path()), around);
    EXPECT_FALSE(QFile::exists("/tmp/gearpen-hostile-absolute.png"));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).dir().filePath("gearpen-hostile-parent.png")));
    EXPECT_TRUE(RunFigure());
}

INSTANTIATE_TEST_SUITE_P(Names, SaveFailure, ::testing::ValuesIn(kBadNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
