#pragma once

// The whole program as start-up builds it (main window, control window, About box, worker,
// SetParameters), once per test process, with the error box and the notices recorded instead of
// shown. Before every test it is brought back to the state start-up leaves, so that a test finds
// the same program whichever tests ran before it in the process; only the worker has run already,
// once, so that a stop asked for before a test's first Start is cleared by it as by any later
// Start.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <vector>

#include "EventLoop.h"
#include "document/History.h"
#include "engine/DrawState.h"
#include "engine/FigureRecord.h"
#include "engine/FigureSettings.h"
#include "engine/Pictures.h"
#include "engine/RunStepper.h"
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
        Thread1->StopRequest = true;
        Thread1->Resume();
        ASSERT_TRUE(WaitSuspended());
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
        ResetProgram();
    }
    void TearDown() override
    {
        Thread1->StopRequest = true;
        WaitSuspended();
        platform::SetErrorBoxSink(nullptr);
        platform::SetNoticeSink(nullptr);
    }

    // The controls as start-up sets them, DrawState as SetParameters fills it from them, a white
    // picture with a new history, no print mode, no script, no stop request.
    static void ResetProgram()
    {
        TSetForm1& form = *SetForm1;
        // First what a reset may fail on: a gradation over no revolutions.
        form.GradModeList->SetItemIndex(0);
        DrawState.GradMode = 0;
        form.AutoLimit->SetChecked(true);
        form.PrintCB->SetChecked(false);
        print::UsePrinter(nullptr);
        form.ScrollBar1->SetPosition(5);
        form.DrawFlag1->SetChecked(true);
        form.Internal->SetChecked(true);
        form.Hasu1->SetPosition(181);
        form.Hasu2->SetPosition(60);
        form.PenPos->SetPosition(50);
        form.StartAngle1->SetPosition(0);
        form.StartAngle2->SetPosition(0);
        form.DrawRange->setEnabled(false);
        form.Panel2->hide();
        form.Edit4->SetText(QStringLiteral("1"));
        form.Button1->setEnabled(false);
        form.Button2->setEnabled(true);
        DrawState.PenColor1 = kBlack;
        DrawState.PenColor2 = kGreen;
        DrawState.BackColor = kWhite;
        DrawState.PrintMode = false;
        DrawState.ScriptActive = false;
        DrawState.ScriptFileName.clear();
        DrawState.SegmentCount = 0;
        ClearDrawing();
        PictureHistory() = History();
        TakeNextRunCut();
        form.SetParameters();
        // The first run after start-up begins at the picture's centre.
        DrawState.PrevPenX = 0.0;
        DrawState.PrevPenY = 0.0;
        MainForm->setWindowTitle(QStringLiteral("ポルメリカ"));
        MainForm->Client->setMinimumSize(0, 0);
        MainForm->Client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

        Thread1->StopRequest = false;
        // What the changes above posted is handled now, not in the test; the layout's answer to
        // the client's freed size comes before the windows' own size.
        QCoreApplication::processEvents();
        BackToStartSize(SetForm1, {270, 419});
        BackToStartSize(MainForm, {428, 466});
        QCoreApplication::processEvents();
    }

    // A window resized by a test, once its frame is known; until then start-up's own correction
    // is still waiting to give it that size.
    static void BackToStartSize(QWidget* window, QSize outer)
    {
        const QSize frame = window->frameGeometry().size() - window->size();
        if (!frame.isNull()) window->resize(outer - frame);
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
