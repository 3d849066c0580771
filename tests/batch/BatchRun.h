#pragma once

// The built program in batch mode as a process of its own, without a display: DISPLAY and
// QT_QPA_PLATFORM are taken out of its environment, so it must choose its platform itself.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/ProcessRun.h"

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

// Standard input holds `input`; a run that outlasts `timeoutMs` is a hang, ended, and not
// finished.
inline BatchResult RunBatch(const QStringList& arguments, const QString& workingDirectory,
                            const QByteArray& input = {}, int timeoutMs = 60000)
{
    const ProcessResult run = RunProcess({.program = GEARPEN_PROGRAM,
                                          .arguments = QStringList{"--batch"} + arguments,
                                          .workingDirectory = workingDirectory,
                                          .environment = EnvironmentWithoutDisplay(),
                                          .input = input,
                                          .timeoutMs = timeoutMs});
    return {run.finished, run.exitCode, QString::fromUtf8(run.errors)};
}
