#pragma once

// What the ファイル menu and a file dropped on the main window do: ask for a name and write the
// picture, the vectors or the settings script, or start the program anew with a script. One
// script runs per program start, so a script is opened by a second process, and the running
// program stays as it is.

#include <QString>

#include "document/OwnProgram.h"

class QMimeData;
class QWidget;

void SavePictureAs(QWidget* parent);
void ExportVectorsAs(QWidget* parent);
void SaveSettingsAs(QWidget* parent);
void SaveHistoryAs(QWidget* parent);
void OpenScriptFrom(QWidget* parent);

// The first local file of a drop, or empty.
QString DroppedFile(const QMimeData& data);
// Starts the program with a dropped or opened script, or with the script a PNG saved here
// carries. Throws when the file holds nothing to run.
void OpenInNewProgram(const QString& path);

// Starts the program anew with the script, as a process of its own (ProgramFile): the path goes
// to it as its one argument, never through a shell, and its windows open in cascade with this
// one's. Throws when it cannot be started.
void StartAnew(const QString& scriptPath);
