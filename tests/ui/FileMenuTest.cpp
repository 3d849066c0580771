// The ファイル menu driven through its real file dialogs, and files dropped on the main window,
// which start the program anew as a process of its own; a film made by one.

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "document/FigureFiles.h"
#include "document/SettingsScript.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"
#include "support/FileDialogAnswer.h"
#include "support/FilmFrames.h"
#include "support/InsideARefresh.h"
#include "support/Processes.h"
#include "support/ScriptFixture.h"
#include "ui/FileMenu.h"
#include "ui/FilmSaving.h"

namespace {

// The answers not given yet go with their test, so that none answers a later test's dialog.
QObject* pendingAnswers = nullptr;

// Answers the file dialog once it is open and `ready` says so: chooses the name, or cancels for
// none. Checked from a timer that may fire anywhere, inside a segment's refresh too, so nothing
// here waits.
void AnswerFileDialog(
    const QString& path, const std::function<bool()>& ready = [] { return true; })
{
    auto* poll = new QTimer(pendingAnswers);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !ready()) return;
        poll->stop();
        poll->deleteLater();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        TypeFileName(dialog, path);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog takes the typed name here
    });
    poll->start(5);
}

class FileMenu : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetProgramFile(GEARPEN_PROGRAM);
        pendingAnswers = new QObject;
    }
    void TearDown() override
    {
        delete std::exchange(pendingAnswers, nullptr);
        ScriptFixture::TearDown();
    }

    // A script that a new program runs: it leaves the picture `name`.png beside itself.
    QString MarkingScript(const QString& name)
    {
        return WriteScript("SAVE=" + name.toStdString() + ".png\r\nEXIT\r\n", name + ".txt");
    }
    // Waits until a program started with the argument shows itself, then ends it.
    bool StartedWith(const QString& argument, const QString& mark = {})
    {
        const bool shown = RunEventsUntil(
            [&] { return mark.isEmpty() ? !ProgramsWith(argument).empty() : QFile::exists(mark); });
        EndPrograms(argument);
        return shown;
    }

    static void Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl("https://example.invalid/remote.txt"), QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(MainForm, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(MainForm, &drop);
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FileMenu, NewItemsComeBeforeExitWithCtrlSToSaveThePictureFromEitherWindow)
{
    QStringList captions;
    for (const QAction* item : MainForm->N1->actions())
        captions << (item->isSeparator() ? QString("-") : item->text());
    EXPECT_EQ(captions, QStringList({"画像を保存…", "ベクター形式で書き出す…", "描画の様子を保存…",
                                     "設定をスクリプトとして保存…", "この絵をスクリプトとして保存…",
                                     "スクリプトを開く…", "-", "終了"}));

    for (QWidget* window : {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(SetForm1)}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QString path = dir.filePath(window->windowTitle() + ".png");
        AnswerFileDialog(path);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(RunEventsUntil([&] { return QFile::exists(path); }, 5000)) << window;
    }
}

struct Item {
    const char* name;
    QAction* TMainForm::*action;
    const char* typed;    // in the dialog
    const char* written;  // the file that results
};

const Item kItems[] = {
    {"PictureGetsPngByDefault", &TMainForm::SaveImage1, "picture", "picture.png"},
    {"PictureAsBmp", &TMainForm::SaveImage1, "picture.bmp", "picture.bmp"},
    {"VectorsGetSvgByDefault", &TMainForm::Export1, "figure", "figure.svg"},
    {"VectorsAsPdf", &TMainForm::Export1, "figure.pdf", "figure.pdf"},
    {"SettingsGetTxtByDefault", &TMainForm::SaveSettings1, "settings", "settings.txt"},
};

class MenuItem : public FileMenu, public ::testing::WithParamInterface<Item> {};

void PrintTo(const Item& item, std::ostream* out) { *out << item.name; }

TEST_P(MenuItem, WritesTheChosenFile)
{
    SetForm1->Hasu2->SetPosition(44);
    const Item& item = GetParam();
    AnswerFileDialog(dir.filePath(item.typed));
    (MainForm->*item.action)->trigger();
    EXPECT_TRUE(errors.empty());
    const QString written = dir.filePath(item.written);
    const QByteArray bytes = Contents(written);
    if (IsPictureName(written)) {
        EXPECT_EQ(DifferingPixels(QImage(written).convertToFormat(QImage::Format_RGB32),
                                  DrawingBitmap->Image()),
                  0);
    } else if (IsVectorName(written)) {
        EXPECT_TRUE(bytes.startsWith("%PDF-") || bytes.contains("<svg")) << item.written;
    } else {
        EXPECT_EQ(bytes.toStdString(), SettingsScript());
        EXPECT_TRUE(bytes.contains("\r\nN2=44\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Items, MenuItem, ::testing::ValuesIn(kItems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileMenu, CancelWritesNothingAndAWrongTypeIsReported)
{
    AnswerFileDialog({});
    MainForm->SaveImage1->trigger();
    AnswerFileDialog(dir.filePath("picture.svg"));
    MainForm->SaveImage1->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains("picture.svg"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(FileMenu, DrawingGoesOnWhileTheDialogIsOpen)
{
    SetForm1->ScrollBar1->SetPosition(1);
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText("1000");  // a run that outlasts the test
    std::optional<double> atOpening;
    bool advanced = false;
    QElapsedTimer open;
    AnswerFileDialog({}, [&] {
        if (!atOpening) {
            atOpening = DrawState.TurnAngle;
            open.start();
        }
        advanced = DrawState.TurnAngle != *atOpening;
        return advanced || open.elapsed() > 5000;
    });
    // Chosen inside a segment's refresh, while the worker waits for it.
    const InsideARefresh chosen([] { MainForm->SaveImage1->trigger(); });
    SetForm1->StartBtn->click();
    RunEventsUntil([&] { return atOpening && QApplication::activeModalWidget() == nullptr; });
    EXPECT_TRUE(chosen.Ran());
    EXPECT_TRUE(advanced);
}

// The processes this one started that run the built program, and theirs.
std::vector<pid_t> ProgramsStartedBy(pid_t parent)
{
    std::vector<pid_t> found;
    for (const pid_t pid : AllProcesses()) {
        if (StatOf(pid).parent != parent || !CommandLineOf(pid).startsWith(GEARPEN_PROGRAM))
            continue;
        found.push_back(pid);
        for (pid_t child : ProgramsStartedBy(pid)) found.push_back(child);
    }
    return found;
}

TEST_F(FileMenu, FilmIsMadeApartWhileTheWindowGoesOnAsItWas)
{
    ASSERT_TRUE(RunFigure());
    const QImage shown = DisplayBitmap->Image().copy();
    int presents = 0;
    const auto present = hooks::PresentOnClient.Installed();
    hooks::PresentOnClient = [&](int x, int y, const QImage& picture,
                                 const platform::Damage& changed) {
        ++presents;
        present(x, y, picture, changed);
    };
    // The type chosen in the dialog gives the extension.
    AnswerFileDialog(dir.filePath("making"));
    MainForm->SaveFilm1->trigger();
    EXPECT_TRUE(RunEventsUntil([] { return FilmWindow() == nullptr; }, 60000));
    hooks::PresentOnClient = present;
    EXPECT_TRUE(errors.empty()) << errors[0].text.toStdString();
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(DifferingPixels(DisplayBitmap->Image(), shown), 0);
    const FilmFrames film = DecodeFilmFile(dir.filePath("making.webp"));
    ASSERT_TRUE(film.decoded);
    EXPECT_EQ(DifferingPixels(film.last, shown), 0);
}

TEST_F(FileMenu, AFilmGivenUpOnWritesNothingAndLeavesNoProcess)
{
    // 2,000 revolutions refreshed at every segment, drawn here straight through as undo draws:
    // the film takes seconds, longer than anything may outlive giving it up.
    ScriptFile making;
    making.OpenBytes("N2=47\r\nSPEED=1\r\nLIMIT=2000\r\nSTART\r\n", "making");
    RunScriptNow(making, ScriptTrust::Own, /*print=*/false);
    AnswerFileDialog(dir.filePath("given-up.webp"));
    MainForm->SaveFilm1->trigger();
    ASSERT_TRUE(RunEventsUntil([] { return FilmWindow() != nullptr; }));
    // Batch mode and the process it runs the history in.
    std::vector<pid_t> film;
    ASSERT_TRUE(RunEventsUntil([&] { return (film = ProgramsStartedBy(::getpid())).size() == 2; }));
    FilmWindow()->findChild<QPushButton*>()->click();
    EXPECT_EQ(FilmWindow(), nullptr);
    EXPECT_TRUE(RunEventsUntil([&] { return std::ranges::all_of(film, Gone); }, 2000));
    // Nothing comes later either.
    RunEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(errors.empty()) << errors[0].text.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(FileMenu, OpenScriptStartsANewProgramWithIt)
{
    const QString script = MarkingScript("opened");
    AnswerFileDialog(script);
    MainForm->OpenScript1->trigger();
    EXPECT_TRUE(StartedWith(script, dir.filePath("opened.png")));
    EXPECT_TRUE(errors.empty());
}

// Everything it opens is listed at first, without choosing another type.
TEST_F(FileMenu, OpenScriptListsScriptsAndSavedPicturesAtOnce)
{
    QString shown;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        shown = dialog->selectedNameFilter();
        dialog->reject();
    });
    poll->start(5);
    MainForm->OpenScript1->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return !shown.isEmpty(); }));
    const QString patterns = shown.mid(shown.indexOf('(') + 1).chopped(1);
    for (const char* name : {"figure.txt", "figure.png", "figure.svg"})
        EXPECT_TRUE(QDir::match(patterns.split(' '), name)) << name << " " << shown.toStdString();
    EXPECT_FALSE(QDir::match(patterns.split(' '), "figure.jpg")) << shown.toStdString();
}

TEST_F(FileMenu, DroppedScriptOrSavedPictureStartsANewProgram)
{
    const QString script = MarkingScript("dropped");
    Drop(script);
    EXPECT_TRUE(StartedWith(script, dir.filePath("dropped.png")));

    const QString saved = dir.filePath("saved.png");
    SavePicture(saved);
    Drop(saved);
    EXPECT_TRUE(StartedWith(saved));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileMenu, APictureWithoutScriptIsRefusedAlikeDroppedOpenedOrOnTheCommandLine)
{
    const QString plain = dir.filePath("plain.png");
    ASSERT_TRUE(Plain(qRgb(1, 2, 3)).save(plain));
    // Named like a script, it is still a picture, as a file manager sees it.
    const QString named = dir.filePath("plain.txt");
    ASSERT_TRUE(QFile::copy(plain, named));
    Drop(plain);
    AnswerFileDialog(named);
    MainForm->OpenScript1->trigger();
    StartScript(plain);
    ASSERT_TRUE(WaitSuspended());
    ASSERT_EQ(errors.size(), 3u);
    const QString refusal = QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません.");
    EXPECT_EQ(errors[0].text, refusal.arg(plain));
    EXPECT_EQ(errors[1].text, refusal.arg(named));
    EXPECT_EQ(errors[2].text, refusal.arg(plain));
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_TRUE(ProgramsWith(plain).empty());
    EXPECT_TRUE(ProgramsWith(named).empty());
}

TEST_F(FileMenu, DroppedFileWithNothingToRunIsReported)
{
    const QString plain = dir.filePath("plain.png");
    ASSERT_TRUE(Plain(qRgb(1, 2, 3)).save(plain));
    for (const QString& path : {plain, dir.path()}) {
        errors.clear();
        Drop(path);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].text.contains(path));
        EXPECT_TRUE(ProgramsWith(path).empty());
    }
}

// A file named as a picture, or a true SVG whose comment holds script lines, is refused as a
// picture without a script, dropped or opened from the menu alike, and no program runs it.
TEST_F(FileMenu, FileNamedAsAPictureIsRefusedDroppedOrOpened)
{
    const std::string lines = "SAVE=written.png\r\nN1=77\r\n";
    const QString plain = WriteScript(lines, "holiday.png");
    const QString svg = WriteScript(
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><!--\r\n" + lines + "--></svg>", "pretty.txt");
    Drop(plain);
    AnswerFileDialog(svg);
    MainForm->OpenScript1->trigger();
    const QString refusal = QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません.");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, refusal.arg(plain));
    EXPECT_EQ(errors[1].text, refusal.arg(svg));
    EXPECT_TRUE(ProgramsWith(plain).empty());
    EXPECT_TRUE(ProgramsWith(svg).empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("written.png")));
}

}  // namespace
