#pragma once

// The default figure set up for a benchmark, presenting onto an image as a window would.

#include <QImage>
#include <QPainter>
#include <QSize>

#include "DrawState.h"
#include "Geometry.h"
#include "Hooks.h"
#include "Pictures.h"

inline void SetUpDefaultFigure(int drawSpeed)
{
    static QImage client(620, 620, QImage::Format_RGB32);
    if (!DisplayBitmap) CreatePictures();
    DrawState.DrawSpeed = drawSpeed;
    DrawState.ShowGears = true;
    DrawState.FixedTeeth = 181;
    DrawState.MovingTeeth = -60;
    DrawState.PenDistance = 50;
    DrawState.LineWidth = 1.0;
    DrawState.DrawLimit = TurnsToRadians(60);
    DrawState.SegmentCount = 0;
    hooks::ClientSize = [] { return client.size(); };
    hooks::PresentOnClient = [](int x, int y, const QImage& picture, const QRect& changed) {
        QPainter painter(&client);
        painter.drawImage(changed.topLeft() + QPoint(x, y), picture, changed);
    };
    ResetDrawing();
}
