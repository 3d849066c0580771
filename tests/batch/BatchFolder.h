#pragma once

// A batch test's own empty folder, which the program runs in, with the files the test writes there
// and reads back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// Public, for the checks of parameterised cases to read the files too.
class BatchFolder : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes `bytes` to `name` in the folder and gives its path.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // What `name` in the folder holds, empty when it cannot be read.
    QByteArray Contents(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QImage Picture(const QString& name) const
    {
        return QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};
