#pragma once

// The default figure set up for a benchmark, presenting onto an image as a window would, or onto
// the real main window; and the worker's steps done in one loop on the window thread.

#include <QImage>
#include <QPainter>
#include <QSize>

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "numbers/NumberRules.h"
#include "ui/Main.h"

inline void SetUpFigure(int drawSpeed)
{
    DrawState.DrawSpeed = drawSpeed;
    DrawState.ShowGears = true;
    DrawState.FixedTeeth = 181;
    DrawState.MovingTeeth = -60;
    DrawState.PenDistance = 50;
    DrawState.LineWidth = 1.0;
    DrawState.DrawLimit = TurnsToRadians(60);
    DrawState.SegmentCount = 0;
    ResetDrawing();
}

// The real main window, created once (it creates the pictures and the worker), shown offscreen
// with the whole picture in view.
inline void CreateMainWindow()
{
    if (MainForm) return;
    MainForm = new TMainForm;
    MainForm->Client->setFixedSize(620, 620);
    MainForm->show();
}

// Presents onto the main window again after a benchmark that presented onto an image.
inline void UseMainWindow()
{
    CreateMainWindow();
    KeepPictureDamage(true);
    hooks::ClientSize = [] { return MainForm->Client->size(); };
    hooks::PresentOnClient = [](int x, int y, const QImage& picture,
                                const platform::Damage& changed) {
        MainForm->Client->Present(x, y, picture, changed);
    };
}

inline void SetUpDefaultFigure(int drawSpeed)
{
    static QImage client(620, 620, QImage::Format_RGB32);
    CreateMainWindow();
    KeepPictureDamage(true);
    hooks::ClientSize = [] { return client.size(); };
    hooks::PresentOnClient = [](int x, int y, const QImage& picture,
                                const platform::Damage& changed) {
        QPainter painter(&client);
        for (const QRect& part : changed)
            painter.drawImage(part.topLeft() + QPoint(x, y), picture, part);
    };
    SetUpFigure(drawSpeed);
}

// The worker's steps from the start to the end of the run, without a worker: the positions,
// every segment and, unless `refresh` is false, every refresh and print mode's half of it, on the
// window thread. Returns the number of segments.
inline int DrawWholeFigure(bool refresh = true)
{
    const auto draw = [refresh] {
        if (refresh)
            DrawSegment();
        else
            DrawSegmentLine(/*print=*/false);
    };
    int segments = 0;
    for (;;) {
        bool finished = false;
        if (DrawState.TurnAngle > DrawState.DrawLimit) {
            DrawState.TurnAngle = static_cast<double>(DrawState.DrawLimit);
            finished = true;
        }
        UpdatePositions();
        if (DrawState.TurnAngle != 0.0) {
            draw();
            DrawState.SegmentCount = DrawState.SegmentCount + 1;
            ++segments;
        }
        DrawState.PrevPenX = static_cast<double>(DrawState.PenX);
        DrawState.PrevPenY = static_cast<double>(DrawState.PenY);
        if (finished) {
            DrawState.SegmentCount = static_cast<int>(DrawState.DrawSpeed);
            draw();
            DrawState.TurnAngle = 0.0;
            return segments;
        }
        DrawState.TurnAngle =
            num::Store(static_cast<Real>(DrawState.TurnAngle) + DrawState.StepSize);
    }
}
