#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>

#include "engine/FigureSettings.h"
#include "platform/widgets/DeferredDialog.h"
#include "platform/widgets/ErrorBox.h"
#include "ui/RecentFiles.h"

namespace {

constexpr char kFoldersGroup[] = "LastFolders/";

QStringList ExtensionsOf(const QString& filters)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QStringList extensions;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(filters))
        extensions << match.captured(1).toLower();
    return extensions;
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Where a dialog of this kind opens: the last folder used for it, else the XDG folder, else home.
QString StartFolder(const FileDialogKind& kind)
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    QString last = settings.value(kFoldersGroup + kind.folderKey).toString();
    if (IsFolder(last)) return last;
    const QString first = QStandardPaths::writableLocation(kind.firstFolder);
    return IsFolder(first) ? first : QDir::homePath();
}

void RememberFolder(const FileDialogKind& kind, const QString& chosenFile)
{
    // A settings file that cannot be written costs only this convenience.
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(kFoldersGroup + kind.folderKey, QFileInfo(chosenFile).absolutePath());
}

// "gear181-in60-pen50": the fixed gear's teeth, inside or outside and the moving gear's teeth,
// the pen's distance. No extension, so the type chosen in the dialog gives it.
QString SuggestedName(const FigureSettings& figure)
{
    return QStringLiteral("gear%1-%2%3-pen%4")
        .arg(figure.fixedTeeth)
        .arg(figure.inside ? QStringLiteral("in") : QStringLiteral("out"))
        .arg(figure.movingTeeth)
        .arg(figure.penDistance);
}

// The name to write: with the first extension of the chosen filter added when it has none of its
// own (nothing for a filter of all files). An extension of its own decides, and one the writer
// does not know is reported by it.
QString WithChosenType(const QString& typed, const QString& chosenFilter)
{
    const QStringList chosen = ExtensionsOf(chosenFilter);
    if (!QFileInfo(typed).suffix().isEmpty() || chosen.isEmpty()) return typed;
    return typed + (typed.endsWith('.') ? QString() : QStringLiteral(".")) + chosen.constFirst();
}

// The dialog asked about replacing the name as it was typed; this is the name with the type's
// extension added.
bool ConfirmReplace(QWidget* parent, const QString& caption, const QString& file)
{
    const QString question = QStringLiteral("\"%1\" は既にあります。置き換えますか?");
    return QMessageBox::question(parent, caption, question.arg(QFileInfo(file).fileName())) ==
           QMessageBox::Yes;
}

// What the dialog answered, and the name to write: the answer with the type's extension added.
struct Chosen {
    QString answered;
    QString file;  // empty when the user cancelled
};

Chosen Ask(QWidget* parent, const FileDialogKind& kind)
{
    const bool saving = kind.mode == QFileDialog::AcceptSave;
    // No option set: Qt shows the desktop's own dialog where its platform theme brings one (the
    // desktop portal, GTK, KDE), and its own dialog where there is none.
    QFileDialog dialog(parent, kind.caption, StartFolder(kind), kind.filters);
    dialog.setAcceptMode(kind.mode);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving) dialog.selectFile(SuggestedName(CurrentSettings()));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString selected = dialog.selectedFiles().constFirst();
        QString file = saving ? WithChosenType(selected, dialog.selectedNameFilter()) : selected;
        if (file != selected && QFileInfo::exists(file) &&
            !ConfirmReplace(parent, kind.caption, file)) {
            dialog.selectFile(selected);  // back to the dialog, with the name as typed
            continue;
        }
        RememberFolder(kind, file);
        return {selected, file};
    }
}

}  // namespace

void AskForFile(QWidget* parent, const FileDialogKind& kind,
                const std::function<void(const QString&)>& use)
{
    // The same dialog asked for twice in one refresh opens once, as a second click on a dialog
    // that opens at once meets the dialog.
    platform::OpenWhenFree(&kind, nullptr, [parent, &kind, use] {
        platform::Guarded([&] {
            const Chosen chosen = Ask(parent, kind);
            if (chosen.file.isEmpty()) return;
            use(chosen.file);
            CorrectRecentEntry(chosen.answered, chosen.file);
        });
    });
}

void KeepToolkitSettingsInOwnFolder()
{
    const QString folder = QFileInfo(SettingsFilePath()).absolutePath();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gearpen/gearpen.conf");
}
