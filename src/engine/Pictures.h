#pragma once

// The two 600 x 600 pictures and every routine that draws on them or shows them.
// The curve accumulates on DrawingBitmap; DisplayBitmap is a copy of it with the gear overlay,
// and is what the main window shows, centred. All of this runs on the window thread.

#include <QImage>

#include "Canvas.h"

inline constexpr int kPictureSize = 600;

// A picture with its canvas; created once and never freed.
class TBitmap {
public:
    TBitmap();
    QImage& Image() { return image_; }
    platform::Canvas& Canvas() { return canvas_; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

private:
    QImage image_;
    platform::Canvas canvas_;
};

extern TBitmap* DisplayBitmap;
extern TBitmap* DrawingBitmap;

// Creates both pictures, white (the main window's creation).
void CreatePictures();

// Where PresentDisplay puts the picture in a client area of the given size.
QPoint PresentOffset(QSize client);

void ClearDrawing();
void DrawGears();
void ComposeDisplay();
void PresentDisplay();
void ResetDrawing();
void ClearAndShow();
void DrawSegment();
