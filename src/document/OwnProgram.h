#pragma once

// This program's own executable, which runs a script anew (FileMenu.h) and makes a film
// (FilmProcess.h) in processes of their own.

#include <QString>

// This program, or the one a test set.
QString ProgramFile();
// For tests, whose own executable is not the program: the built one.
void SetProgramFile(const QString& path);
