#pragma once

// Puts a file into Qt's own file dialog as the user types it into the name box. QFileDialog's
// selectFile leaves the box as it is while the box has the focus, which it may or may not have
// by then: the dialog would then accept the name it offered.

#include <QFileDialog>
#include <QLineEdit>

inline void TypeFileName(QFileDialog* dialog, const QString& file)
{
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(file);
    else
        dialog->selectFile(file);
}
