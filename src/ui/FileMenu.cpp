#include "FileMenu.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <functional>

#include "ErrorBox.h"
#include "FigureFiles.h"
#include "HandOff.h"

namespace {

QString& ProgramFile()
{
    static QString path;
    if (path.isEmpty()) path = QCoreApplication::applicationFilePath();
    return path;
}

[[noreturn]] void Fail(const QString& message) { throw FigureFileError(message); }

// Runs the dialog once the worker is not waiting on this thread, so a drawing goes on while
// the dialog is open, and hands the chosen name on.
void AskThen(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
             const QString& filters, const QString& suffix,
             std::function<void(const QString&)> use)
{
    platform::HandOff::Instance().AfterServing([=] {
        platform::Guarded([&] {
            QFileDialog dialog(parent, caption, QString(), filters);
            dialog.setAcceptMode(mode);
            dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
            dialog.setDefaultSuffix(suffix);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
            use(dialog.selectedFiles().constFirst());
        });
    });
}

}  // namespace

void SavePictureAs(QWidget* parent)
{
    AskThen(parent, QFileDialog::AcceptSave, QStringLiteral("画像を保存"),
            QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp)"), "png", SavePicture);
}

void ExportVectorsAs(QWidget* parent)
{
    AskThen(parent, QFileDialog::AcceptSave, QStringLiteral("ベクター形式で書き出す"),
            QStringLiteral("SVG (*.svg);;PDF (*.pdf)"), "svg", ExportVectors);
}

void SaveSettingsAs(QWidget* parent)
{
    AskThen(parent, QFileDialog::AcceptSave, QStringLiteral("設定をスクリプトとして保存"),
            QStringLiteral("スクリプト (*.txt);;すべてのファイル (*)"), "txt",
            SaveSettingsScript);
}

void SaveHistoryAs(QWidget* parent)
{
    AskThen(parent, QFileDialog::AcceptSave, QStringLiteral("この絵をスクリプトとして保存"),
            QStringLiteral("スクリプト (*.txt);;すべてのファイル (*)"), "txt", SaveHistoryScript);
}

void OpenScriptFrom(QWidget* parent)
{
    AskThen(parent, QFileDialog::AcceptOpen, QStringLiteral("スクリプトを開く"),
            QStringLiteral("スクリプト (*.txt);;保存した画像 (*.png *.svg);;すべてのファイル (*)"),
            QString(), StartAnew);
}

QString DroppedFile(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

void OpenDropped(const QString& path)
{
    if (!QFileInfo(path).isFile())
        Fail(QStringLiteral("\"%1\" はファイルではありません").arg(path));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == "png" || suffix == "svg") && !EmbeddedScript(path))
        Fail(QStringLiteral("\"%1\" は設定のスクリプトを含む画像ではありません").arg(path));
    StartAnew(path);
}

void StartAnew(const QString& scriptPath)
{
    if (!QProcess::startDetached(ProgramFile(), {scriptPath}))
        Fail(QStringLiteral("\"%1\" を起動できません").arg(ProgramFile()));
}

void SetProgramFile(const QString& path) { ProgramFile() = path; }
