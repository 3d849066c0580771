#pragma once

// The whole program with scripts installed, as start-up builds it. Every pass of the interpreter
// is recorded with the picture before and after it, so a test sees each run's finished figure.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

#include "DifferingPixels.h"
#include "PrinterRecorder.h"
#include "ProgramFixture.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/graphics/Canvas.h"
#include "platform/widgets/Controls.h"
#include "script/Script.h"

struct Pass {
    QImage before, after;
    qint64 startMs = 0, endMs = 0;
};

class ScriptFixture : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        // Once per process, whether the windows were made by a test without scripts or not.
        static bool installed = false;
        if (!installed) {
            installed = true;
            InstallScript();
            clock.start();
            const auto run = hooks::RunScript.Installed();
            hooks::RunScript = [run] {
                passes.push_back({DrawingBitmap->Image().copy(), {}, clock.elapsed(), 0});
                run();
                passes.back().after = DrawingBitmap->Image().copy();
                passes.back().endMs = clock.elapsed();
            };
        }
        ProgramFixture::SetUpTestSuite();
    }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        passes.clear();
        ASSERT_TRUE(dir.isValid());
        // A small figure, so that runs the test does not look at are quick.
        SetForm1->Hasu1->SetPosition(120);
        SetForm1->ScrollBar1->SetPosition(30);
    }

    QString WriteScript(std::string_view bytes, const QString& name = "script.txt")
    {
        QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // A recording printer in place of the system's, with a printable area of an A4 page at 600 dpi.
    static platform::PrinterRecorder* UseRecordingPrinter()
    {
        auto device =
            std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{4800, 6600, 600});
        platform::PrinterRecorder* recorder = device.get();
        print::UsePrinter(std::make_unique<platform::Printer>(std::move(device)));
        return recorder;
    }

    // What start-up does with a command-line argument, with a worker that has never run, as
    // start-up's: the first Resume opens the script. The worker before stays suspended for good.
    static void StartScript(const std::string& path)
    {
        CreateWorker();
        DrawState.ScriptActive = true;
        DrawState.ScriptFileName = path;
        Thread1->Resume();
    }
    static void StartScript(const QString& path)
    {
        StartScript(QFile::encodeName(path).toStdString());
    }
    // A script begun in a worker that may have run scripts before: opened here by the worker's
    // own hook, its first pass then the worker's first step.
    static bool BeginScriptNow(const QString& path)
    {
        DrawState.ScriptFileName = QFile::encodeName(path).toStdString();
        if (!hooks::OpenScript(DrawState.ScriptFileName)) return false;
        Thread1->BeginScript();
        return true;
    }
    // Runs the script until the worker waits for Start.
    bool RunScriptFile(std::string_view bytes)
    {
        scriptPath = WriteScript(bytes);
        StartScript(scriptPath);
        return WaitSuspended();
    }

    // Whether a descriptor of the process refers to the file.
    static bool FileIsOpen(const QString& path, const QString& process = "self")
    {
        const QString target = QFileInfo(path).canonicalFilePath();
        const QDir fds("/proc/" + process + "/fd");
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
            if (QFile::symLinkTarget(fds.filePath(fd)) == target) return true;
        return false;
    }

    static QImage Plain(QRgb color)
    {
        QImage picture(kPictureSize, kPictureSize, QImage::Format_RGB32);
        picture.fill(color);
        return picture;
    }
    // A message as the canvas writes it: the text, 19 ideographic blanks, the brush behind them.
    static QImage WithMessage(QImage picture, QPoint at, const QString& text, Color brush)
    {
        {
            platform::Canvas canvas(&picture);
            canvas.SetFont(platform::WindowFont());
            canvas.SetBrushColor(brush);
            canvas.TextOut(at.x(), at.y(), text + QString(19, QChar(0x3000)));
        }
        return picture;
    }

    QTemporaryDir dir;
    QString scriptPath;
    static inline std::vector<Pass> passes;
    static inline QElapsedTimer clock;
};
