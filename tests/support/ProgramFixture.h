#pragma once

// The whole program as start-up builds it (main window, control window, About box, worker,
// SetParameters), once per test process, with the error box and the notices recorded instead of
// shown.

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "EventLoop.h"
#include "document/History.h"
#include "engine/DrawState.h"
#include "engine/FigureSettings.h"
#include "engine/Thread.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/NoticeBox.h"
#include "platform/widgets/ToolkitTranslations.h"
#include "print/PrintMode.h"
#include "ui/Main.h"
#include "ui/Set1.h"
#include "ui/version.h"

struct RecordedError {
    QString title, text;
};

class ProgramFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (MainForm) return;
        platform::LoadToolkitTranslations();
        print::InstallPrintMode();
        InstallHistory();
        CreateWindows();
        startupSettings = CurrentSettings();
        MainForm->show();
    }

    void SetUp() override
    {
        PictureHistory().Kept().SetLimits({});
        errors.clear();
        notices.clear();
        platform::SetErrorBoxSink([this](const QString& title, const QString& text) {
            errors.push_back({title, text});
        });
        platform::SetNoticeSink([this](const QString& text) { notices.push_back(text); });
        ASSERT_TRUE(WaitSuspended());
    }
    void TearDown() override
    {
        Thread1->StopRequest = true;
        WaitSuspended();
        platform::SetErrorBoxSink(nullptr);
        platform::SetNoticeSink(nullptr);
    }

    // The limit only ends a hang: a thread-sanitized build on a loaded machine takes over 20 s
    // for the heaviest runs.
    static bool WaitSuspended(int ms = 60000)
    {
        return RunEventsUntil([] { return Thread1->Suspended(); }, ms);
    }
    // Presses Start and waits until the run has ended and the worker suspended itself.
    static bool RunFigure()
    {
        SetForm1->StartBtn->click();
        return WaitSuspended();
    }

    std::vector<RecordedError> errors;
    std::vector<QString> notices;
    // The settings as the program's start-up left them, before any test changed a control.
    static inline FigureSettings startupSettings;
};
