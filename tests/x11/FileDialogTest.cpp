// The file dialogs on the X server, answered as a user does: the file type chosen in the dialog
// decides for a name without an extension, a name that would replace a file with the type's
// extension added is asked about, and a box's unconfirmed text does not stop a save.

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "WindowFixture.h"
#include "document/FigureFiles.h"
#include "document/HistoryScript.h"
#include "document/SettingsScript.h"

namespace {

// One answer to the next modal box that opens: a file dialog or a question.
struct Answer {
    QString filter;  // for a file dialog: the type to choose, and
    QString file;    // the name to give; empty: cancel
    QMessageBox::StandardButton button = QMessageBox::NoButton;  // for a question
};

// Answers the boxes as they open, in turn, from whichever loop is running. Records what each
// question asked.
class User {
public:
    explicit User(std::vector<Answer> answers) : answers_(std::move(answers))
    {
        timer_ = RunWhileModal([this] { return Step(); });
    }
    bool Done() const { return next_ == answers_.size(); }
    QStringList questions;

private:
    bool Step()
    {
        if (Done()) return true;
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == answered_ || !box->isVisible()) return false;
        const Answer& answer = answers_[next_++];
        answered_ = box;
        if (auto* dialog = qobject_cast<QFileDialog*>(box)) {
            if (answer.file.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectNameFilter(answer.filter);
                dialog->selectFile(answer.file);
                static_cast<QDialog*>(dialog)->accept();
            }
        } else if (auto* question = qobject_cast<QMessageBox*>(box)) {
            questions << question->text();
            question->button(answer.button)->click();
        }
        return Done();
    }

    std::vector<Answer> answers_;
    size_t next_ = 0;
    QPointer<QWidget> answered_;
    std::unique_ptr<QTimer> timer_;
};

class FileDialogs : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        SetForm1->AutoLimit->SetChecked(true);
    }
    QString InDir(const QString& name) const { return dir.filePath(name); }
    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

struct TypeCase {
    const char* name;  // of the test
    QAction* TMainForm::*item;
    const char* filter;
    const char* typed;
    const char* written;
    const char* begins;  // the written file's first bytes
};

const TypeCase kTypes[] = {
    {"JpegForANameWithoutExtension", &TMainForm::SaveImage1, "JPEG (*.jpg *.jpeg)", "filt",
     "filt.jpg", "\xFF\xD8\xFF"},
    {"BmpForANameWithoutExtension", &TMainForm::SaveImage1, "BMP (*.bmp)", "filt", "filt.bmp",
     "BM"},
    {"PdfForANameWithoutExtension", &TMainForm::Export1, "PDF (*.pdf)", "filt", "filt.pdf",
     "%PDF-"},
    {"ScriptForANameWithoutExtension", &TMainForm::SaveSettings1, "スクリプト (*.txt)", "filt",
     "filt.txt", "BG="},
    {"TheNamesOwnExtensionDecides", &TMainForm::SaveImage1, "JPEG (*.jpg *.jpeg)", "filt.png",
     "filt.png", "\x89PNG"},
    {"AllFilesKeepTheNameAsTyped", &TMainForm::SaveSettings1, "すべてのファイル (*)", "filt",
     "filt", "BG="},
};

class ChosenType : public FileDialogs, public ::testing::WithParamInterface<TypeCase> {};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

TEST_P(ChosenType, DecidesForANameWithoutExtension)
{
    const TypeCase& c = GetParam();
    User user({{QString::fromUtf8(c.filter), InDir(QString::fromUtf8(c.typed))}});
    (MainForm->*c.item)->trigger();
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Contents(InDir(c.written)).startsWith(c.begins)) << c.written;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.written});
}

INSTANTIATE_TEST_SUITE_P(Types, ChosenType, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogs, ReplacingAFileUnderTheNameWithItsTypeAddedIsAsked)
{
    const QString existing = InDir("filt.jpg");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const QString jpeg = QStringLiteral("JPEG (*.jpg *.jpeg)");
    // No: back in the dialog, which is then cancelled; the file is kept.
    User keeping({{jpeg, InDir("filt")}, {{}, {}, QMessageBox::No}, {}});
    MainForm->SaveImage1->trigger();
    EXPECT_TRUE(keeping.Done());
    EXPECT_EQ(keeping.questions, QStringList{"\"filt.jpg\" は既にあります。置き換えますか?"});
    EXPECT_EQ(Contents(existing), "kept");
    // Yes: replaced by the picture.
    User replacing({{jpeg, InDir("filt")}, {{}, {}, QMessageBox::Yes}});
    MainForm->SaveImage1->trigger();
    EXPECT_TRUE(replacing.Done());
    EXPECT_TRUE(Contents(existing).startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileDialogs, AnOverflowingRevolutionsTextDoesNotStopSavingThePictureOrTheSettings)
{
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText("1e40");
    const std::string saved = SettingsScript();
    // The user types one more 0, and the box holds 1e400, which is no double.
    ASSERT_TRUE(Focus(SetForm1->DrawRange));
    SetForm1->DrawRange->end(false);
    ASSERT_TRUE(Key("0"));
    ASSERT_TRUE(RunEventsUntil([] { return SetForm1->DrawRange->text() == "1e400"; }, 5000));
    ASSERT_EQ(errors.size(), 1u);  // the box's own failure, at once
    EXPECT_EQ(errors[0].text, QStringLiteral("浮動小数点数のｵｰﾊﾞｰﾌﾛｰ."));

    User user({{QStringLiteral("PNG (*.png)"), InDir("picture")},
               {QStringLiteral("スクリプト (*.txt)"), InDir("settings")}});
    MainForm->SaveImage1->trigger();
    MainForm->SaveSettings1->trigger();
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Contents(InDir("settings.txt")).toStdString(), saved);
    EXPECT_NE(saved.find("\r\nLIMIT=1e+40\r\n"), std::string::npos) << saved;
    // The picture carries its history, with the revolutions the drawing uses.
    const std::optional<std::string> history = EmbeddedScript(InDir("picture.png"));
    ASSERT_TRUE(history);
    EXPECT_EQ(*history, CurrentHistoryScript());
    EXPECT_NE(history->find("\r\nLIMIT=1e+40\r\n"), std::string::npos) << *history;
}

}  // namespace
