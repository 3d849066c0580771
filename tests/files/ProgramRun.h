#pragma once

// The built program as a process of its own, started with an argument list (no shell) and ended
// once it has written the file a test waits for.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include "EventLoop.h"

inline bool RunProgramUntil(const QStringList& arguments, const QString& file,
                            const QString& workingDirectory = {})
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(workingDirectory);
    program.start(GEARPEN_PROGRAM, arguments);
    if (!program.waitForStarted()) return false;
    const bool written = RunEventsUntil(
        [&] { return QFile::exists(file) || program.state() == QProcess::NotRunning; }, 60000);
    program.kill();
    program.waitForFinished();
    return written && QFile::exists(file);
}

// Runs a script in the program and gives the picture its SAVE line wrote after the script.
inline QImage PictureOfProgramRun(const QString& folder, const std::string& script)
{
    const QString scriptPath = folder + "/run.txt";
    const QString picture = folder + "/run.png";
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QByteArray::fromStdString(script + "SAVE=run.png\r\nEXIT\r\n"));
    file.close();
    QFile::remove(picture);
    if (!RunProgramUntil({scriptPath}, picture)) return {};
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}
