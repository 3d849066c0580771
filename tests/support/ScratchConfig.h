#pragma once

// The program keeps the file dialogs' last folders, and Qt's dialogs their own memory, under the
// XDG config folder. Tests run under a scratch one, never the user's; the processes a test starts
// (death tests, the program) inherit it and make none of their own.

#include <QFile>
#include <QTemporaryDir>
#include <memory>

inline std::unique_ptr<QTemporaryDir> UseScratchConfigFolder()
{
    constexpr char kInherited[] = "GEARPEN_TEST_CONFIG_HOME";
    if (qEnvironmentVariableIsSet(kInherited)) return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    const QByteArray path = QFile::encodeName(folder->path());
    qputenv("XDG_CONFIG_HOME", path);
    qputenv(kInherited, path);
    return folder;
}
