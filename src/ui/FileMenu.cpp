/*
 * Carries out the file commands by pairing a description of a dialog with the function that
 * receives the chosen name. The dialog may open only after the command has returned, so errors
 * raised here travel as exceptions to the guard around that later call. A script to open is first
 * tried in this process and then handed to a newly started one, which leaves the current figure
 * alone.
 */
#include "ui/FileMenu.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include "document/FigureFiles.h"
#include "document/ScriptPicture.h"
#include "platform/widgets/WindowCascade.h"
#include "scriptfile/ScriptFile.h"
#include "ui/FileDialogs.h"
#include "ui/Main.h"

namespace {

[[noreturn]] void Fail(const QString& message) { throw FigureFileError(message); }

const QString kScripts = QStringLiteral("スクリプト (*.txt)");
const QString kAllFiles = QStringLiteral("すべてのファイル (*)");

// AskForFile keeps a reference to the kind until its dialog has run, and uses its address to
// recognise a repeated request. These objects must therefore outlive the call, and each command
// needs its own.
const FileDialogKind kPicture{QStringLiteral("画像を保存"), QFileDialog::AcceptSave,
                              QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp)"),
                              QStandardPaths::PicturesLocation, QStringLiteral("pictures")};
const FileDialogKind kVectors{QStringLiteral("ベクター形式で書き出す"), QFileDialog::AcceptSave,
                              QStringLiteral("SVG (*.svg);;PDF (*.pdf)"),
                              QStandardPaths::PicturesLocation, QStringLiteral("vectors")};
const FileDialogKind kSettings{QStringLiteral("設定をスクリプトとして保存"),
                               QFileDialog::AcceptSave, kScripts + ";;" + kAllFiles,
                               QStandardPaths::DocumentsLocation, QStringLiteral("scripts")};
// The key "scripts" is shared by three kinds, so saving a script also moves the folder in which
// the next one is opened.
const FileDialogKind kHistory{QStringLiteral("この絵をスクリプトとして保存"),
                              QFileDialog::AcceptSave, kScripts + ";;" + kAllFiles,
                              QStandardPaths::DocumentsLocation, QStringLiteral("scripts")};
// Everything that opens is listed at first; the kinds apart after it.
const FileDialogKind kScript{QStringLiteral("スクリプトを開く"), QFileDialog::AcceptOpen,
                             QStringLiteral("スクリプトと保存した画像 (*.txt *.png *.svg);;") +
                                 kScripts + ";;" + QStringLiteral("保存した画像 (*.png *.svg)") +
                                 ";;" + kAllFiles,
                             QStandardPaths::DocumentsLocation, QStringLiteral("scripts")};

}  // namespace

void SavePictureAs(QWidget* parent) { AskForFile(parent, kPicture, SavePicture); }

void ExportVectorsAs(QWidget* parent) { AskForFile(parent, kVectors, ExportVectors); }

void SaveSettingsAs(QWidget* parent) { AskForFile(parent, kSettings, SaveSettingsScript); }

void SaveHistoryAs(QWidget* parent) { AskForFile(parent, kHistory, SaveHistoryScript); }

void OpenScriptFrom(QWidget* parent) { AskForFile(parent, kScript, OpenInNewProgram); }

QString DroppedFile(const QMimeData& data)
{
    // The first local file wins and further ones are ignored; without one the empty string is the
    // answer.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

void OpenInNewProgram(const QString& path)
{
    if (!QFileInfo(path).isFile())
        Fail(QStringLiteral("\"%1\" はファイルではありません").arg(path));
    // Refuses what the new program would refuse, as it will decide it, before starting it.
    ScriptFile file;
    // A failure thrown here leaves before StartAnew, so no program is started. The file opened for
    // the trial is closed by its destructor on return.
    OpenScriptFile(file, QFile::encodeName(path).toStdString(), Streams::Refused);
    StartAnew(path);
}

void StartAnew(const QString& scriptPath)
{
    QProcess program;
    program.setProgram(ProgramFile());
    // Passed as a list, without a shell, so a path with spaces stays one argument.
    program.setArguments({scriptPath});
    program.setProcessEnvironment(platform::CascadeEnvironment(MainForm));
    // Detached, the new program goes on running after this QProcess object and this program are
    // gone.
    if (!program.startDetached())
        Fail(QStringLiteral("\"%1\" を起動できません").arg(ProgramFile()));
}
