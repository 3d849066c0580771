#pragma once

// Choosing a file in Qt's own file dialog from a test. The dialog loads folders in a thread of its
// own, and on a busy machine a name chosen before that is done may not take (the dialog then
// answers with the name it suggested): choose it, and accept only once the dialog holds it.

#include <QFileDialog>
#include <QFileInfo>
#include <QString>

// True once `dialog` holds `path`; a caller that polls tries again at its next poll.
inline bool ChooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    dialog->selectFile(path);
    const QStringList selected = dialog->selectedFiles();
    return selected.size() == 1 &&
           QFileInfo(selected.first()).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}
