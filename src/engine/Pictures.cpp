#include "Pictures.h"

#include <QAbstractEventDispatcher>
#include <QSize>

#include "DrawState.h"
#include "Geometry.h"
#include "Hooks.h"
#include "NumberRules.h"
#include "WindowFont.h"

TBitmap* DisplayBitmap = nullptr;
TBitmap* DrawingBitmap = nullptr;

namespace {

QImage WhitePicture()
{
    // RGB32 holds the same 8-bit red, green and blue as a 24-bit picture and is Qt's fast path.
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A marker or gear outline: the box from (x - r, y - r) to (x + r, y + r).
void Circle(platform::Canvas& canvas, int x, int y, int r)
{
    canvas.Ellipse(x - r, y - r, x + r, y + r);
}

// Handles the waiting window messages, pass after pass, until a pass finds none, so that what a
// handler posts is handled too. A handler that posts itself again for ever is cut off after 100
// passes: it slows a refresh down but cannot hold the worker for ever.
void HandleWaitingMessages()
{
    constexpr int kMaxPasses = 100;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < kMaxPasses; ++pass)
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) return;
}

}  // namespace

TBitmap::TBitmap() : image_(WhitePicture()), canvas_(&image_)
{
    // The toolkit's default font, in which the script's messages are written.
    canvas_.SetFont(platform::WindowFont());
}

void CreatePictures()
{
    DisplayBitmap = new TBitmap;
    DrawingBitmap = new TBitmap;
}

QPoint PresentOffset(QSize client)
{
    return QPoint((client.width() - kPictureSize) / 2, (client.height() - kPictureSize) / 2);
}

void ClearDrawing()
{
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    canvas.SetBrushColor(DrawState.BackColor);
    canvas.SetBrushStyle(platform::BrushStyle::Solid);
    canvas.FillRect(0, 0, DrawingBitmap->Width(), DrawingBitmap->Height());
}

void DrawGears()
{
    platform::Canvas& canvas = DisplayBitmap->Canvas();
    const int cx = DrawState.CenterX;
    const int cy = DrawState.CenterY;
    canvas.SetBrushStyle(platform::BrushStyle::Clear);

    canvas.SetPenColor(kRed);
    Circle(canvas, cx, cy, DrawState.FixedTeeth);
    Circle(canvas, cx, cy, 2);

    canvas.SetPenColor(kBlue);
    const int gx = num::Round(static_cast<Real>(cx) + DrawState.GearX);
    const int gy = num::Round(static_cast<Real>(cy) + DrawState.GearY);
    Circle(canvas, gx, gy, DrawState.MovingTeeth);
    Circle(canvas, gx, gy, 2);

    canvas.SetPenColor(kBlack);
    const int px = num::Round(static_cast<Real>(cx) + DrawState.PenX);
    const int py = num::Round(static_cast<Real>(cy) + DrawState.PenY);
    Circle(canvas, px, py, 2);
}

void ComposeDisplay()
{
    DisplayBitmap->Canvas().Draw(0, 0, DrawingBitmap->Image());
    if (DrawState.ShowGears) DrawGears();
    PresentDisplay();
}

void PresentDisplay()
{
    if (!hooks::ClientSize || !hooks::PresentOnClient) return;
    const QPoint at = PresentOffset(hooks::ClientSize());
    hooks::PresentOnClient(at.x(), at.y(), DisplayBitmap->Image());
}

void ResetDrawing()
{
    DrawState.TurnAngle = 0.0;
    DrawState.StepSize = ComputeStepSize();
    UpdatePositions();
    DisplayBitmap->Canvas().Draw(0, 0, DrawingBitmap->Image());
    DrawGears();
    PresentDisplay();
}

void ClearAndShow()
{
    ClearDrawing();
    DrawGears();
    PresentDisplay();
}

void DrawSegment()
{
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    canvas.SetPenWidth(num::Round(DrawState.LineWidth));
    canvas.SetPenColor(DrawState.CurrentColor);
    const int cx = DrawState.CenterX;
    const int cy = DrawState.CenterY;
    canvas.MoveTo(num::Round(DrawState.PrevPenX) + cx, num::Round(DrawState.PrevPenY) + cy);
    canvas.LineTo(num::Round(DrawState.PenX) + cx, num::Round(DrawState.PenY) + cy);
    if (DrawState.PrintMode) hooks::PrintSegment();

    if (DrawState.SegmentCount < DrawState.DrawSpeed) return;
    HandleWaitingMessages();
    ComposeDisplay();
    DrawState.SegmentCount = 0;
}
