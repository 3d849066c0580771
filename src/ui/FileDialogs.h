#pragma once

// The ファイル menu's file dialogs. Each kind of file starts in the folder it was last saved in or
// opened from, the first time in the XDG Pictures folder (pictures, vectors) or Documents
// (scripts); a file to save is offered a name made from the figure; for a name without an
// extension the file type chosen in the dialog decides, and its extension is added.
//
// The last folders are kept in the program's own settings file, gearpen/gearpen.conf under the
// XDG config folder: a script opened from the menu runs in a new program, which starts where the
// user was. Qt's own dialogs keep their memory (history, custom colours) beside it rather than in
// the QtProject.conf that every Qt program shares.

#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <functional>

struct FileDialogKind {
    QString caption;
    QFileDialog::AcceptMode mode;
    QString filters;  // "Name (*.ext …);;…", the first one chosen at first
    QStandardPaths::StandardLocation firstFolder;
    QString folderKey;  // its last folder's key in the settings file
};

// Asks for a file of this kind once the worker is free and hands the chosen name on; cancelling
// hands nothing. A failure of `use` goes to the error box.
void AskForFile(QWidget* parent, const FileDialogKind& kind,
                const std::function<void(const QString&)>& use);

// Start-up, before any dialog: Qt's own settings go to the program's settings folder.
void KeepToolkitSettingsInOwnFolder();

// gearpen/gearpen.conf under the XDG config folder.
QString SettingsFilePath();
