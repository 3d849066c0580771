/*
 * Gives the running executable's path unless a non-empty one was set; setting an empty path
 * restores it.
 */
#include "document/OwnProgram.h"

#include <QCoreApplication>

namespace {

QString& Chosen()
{
    static QString path;
    return path;
}

}  // namespace

QString ProgramFile()
{
    return Chosen().isEmpty() ? QCoreApplication::applicationFilePath() : Chosen();
}

void SetProgramFile(const QString& path) { Chosen() = path; }
