#pragma once

// The built program in batch mode as a process of its own, without a display: DISPLAY and
// QT_QPA_PLATFORM are taken out of its environment, so it must choose its platform itself.

#include <QProcess>
#include <QString>
#include <QStringList>

struct BatchResult {
    bool finished = false;
    int exitCode = -1;
    QString errors;  // standard error, UTF-8
};

// This process's environment without a display or a chosen platform.
inline QProcessEnvironment EnvironmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

inline BatchResult RunBatch(const QStringList& arguments, const QString& workingDirectory,
                            const QByteArray& input = {})
{
    QProcess program;
    program.setProcessEnvironment(EnvironmentWithoutDisplay());
    program.setWorkingDirectory(workingDirectory);
    program.start(GEARPEN_PROGRAM, QStringList{"--batch"} + arguments);
    if (!program.waitForStarted()) return {};
    program.write(input);
    program.closeWriteChannel();
    BatchResult result;
    result.finished =
        program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit;
    result.exitCode = program.exitCode();
    result.errors = QString::fromUtf8(program.readAllStandardError());
    return result;
}
