// Where the ファイル menu's dialogs start and the name they offer, under a scratch home with its
// own XDG folders: the user's Pictures or Documents folder the first time, the folder last used
// for the same kind of file afterwards, kept in the program's settings file, and a name made from
// the figure. Qt's dialogs keep their own memory in the program's folder too.

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "support/FileDialogAnswer.h"
#include "support/ProgramFixture.h"
#include "ui/FileDialogs.h"

namespace {

// What a dialog showed when it opened: its folder and the name in its name box.
struct Opened {
    QString folder, name;
};

// Answers the next file dialog: notes what it shows, then saves `file` (the offered name when
// `file` is only a folder) or cancels when `file` is empty.
class DialogAnswer {
public:
    explicit DialogAnswer(const QString& file = {})
    {
        QObject::connect(&poll_, &QTimer::timeout, [this, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll_.stop();
            const QStringList selected = dialog->selectedFiles();
            opened = {dialog->directory().absolutePath(),
                      selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName()};
            if (file.isEmpty()) return dialog->reject();
            if (QFileInfo(file).isDir())
                dialog->setDirectory(file);
            else
                TypeFileName(dialog, file);
            static_cast<QDialog*>(dialog)->accept();
        });
        poll_.start(5);
    }
    std::optional<Opened> opened;

private:
    QTimer poll_;
};

class DialogPlaces : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home(".config")));
        QDir(home.path()).mkpath(".config");
        QFile dirs(Home(".config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        dirs.close();
        for (const char* folder : {"Bilder", "Dokumente", "elsewhere"})
            QDir(home.path()).mkdir(folder);
        KeepToolkitSettingsInOwnFolder();
    }
    void TearDown() override
    {
        SetForm1->Hasu1->SetPosition(181);
        SetForm1->Internal->SetChecked(true);
        SetForm1->PenPos->SetPosition(50);
        qputenv("HOME", saved.first);
        qputenv("XDG_CONFIG_HOME", saved.second);
        KeepToolkitSettingsInOwnFolder();
        ProgramFixture::TearDown();
    }
    QString Home(const QString& path) const { return home.filePath(path); }

    // Opens the item's dialog and answers it.
    static Opened Open(QAction* item, const QString& file = {})
    {
        DialogAnswer answer(file);
        item->trigger();
        EXPECT_TRUE(answer.opened) << item->text().toStdString();
        return answer.opened.value_or(Opened{});
    }

    QTemporaryDir home;
    std::pair<QByteArray, QByteArray> saved;
};

TEST_F(DialogPlaces, FirstTimePicturesAndVectorsStartInPicturesAndScriptsInDocuments)
{
    const std::pair<QAction*, const char*> items[] = {{MainForm->SaveImage1, "Bilder"},
                                                      {MainForm->Export1, "Bilder"},
                                                      {MainForm->SaveSettings1, "Dokumente"},
                                                      {MainForm->OpenScript1, "Dokumente"}};
    for (const auto& [item, folder] : items)
        EXPECT_EQ(Open(item).folder, Home(folder)) << item->text().toStdString();
}

TEST_F(DialogPlaces, WithoutTheXdgFolderTheDialogStartsAtHome)
{
    ASSERT_TRUE(QDir(Home("Bilder")).removeRecursively());
    EXPECT_EQ(Open(MainForm->SaveImage1).folder, home.path());
}

TEST_F(DialogPlaces, EachKindStartsWhereItsLastFileWasAndTheSettingsFileKeepsIt)
{
    Open(MainForm->SaveImage1, Home("elsewhere/picture.png"));
    EXPECT_TRUE(QFile::exists(Home("elsewhere/picture.png")));
    EXPECT_EQ(Open(MainForm->SaveImage1).folder, Home("elsewhere"));
    EXPECT_EQ(Open(MainForm->Export1).folder, Home("Bilder"));  // another kind

    // What a new program reads: the program's own settings file, and nothing in QtProject.conf.
    EXPECT_EQ(SettingsFilePath(), Home(".config/gearpen/gearpen.conf"));
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("LastFolders/pictures").toString(), Home("elsewhere"));
    EXPECT_FALSE(QFile::exists(Home(".config/QtProject.conf")));
    EXPECT_TRUE(QFile::exists(Home(".config/gearpen/QtProject.conf")));  // Qt's dialog's own

    // A folder since removed is not offered.
    ASSERT_TRUE(QDir(Home("elsewhere")).removeRecursively());
    EXPECT_EQ(Open(MainForm->SaveImage1).folder, Home("Bilder"));
}

TEST_F(DialogPlaces, ANameToSaveUnderIsMadeFromTheFigure)
{
    EXPECT_EQ(Open(MainForm->SaveImage1).name, "gear181-in60-pen50");
    SetForm1->Hasu1->SetPosition(120);
    SetForm1->Internal->SetChecked(false);
    SetForm1->PenPos->SetPosition(30);
    EXPECT_EQ(Open(MainForm->SaveSettings1).name, "gear120-out60-pen30");
    EXPECT_EQ(Open(MainForm->OpenScript1).name, "");  // opening offers no name
    // Taken as offered, it gets the chosen type's extension.
    Open(MainForm->Export1, Home("Bilder"));
    EXPECT_TRUE(QFile::exists(Home("Bilder/gear120-out60-pen30.svg")));
}

}  // namespace
