#pragma once

// The two 600 x 600 pictures and every routine that draws on them or shows them.
// The curve accumulates on DrawingBitmap; DisplayBitmap is a copy of it with the gear overlay,
// and is what the main window shows, centred. All of this runs on the window thread.
//
// A compose copies only what changed: the drawing's damage since the last compose and the boxes
// of the overlay rings that moved or went away; a present repaints only the display's damage.
// The pixels are those of a copy of the whole picture with the overlay drawn over it.

#include <QImage>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"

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

// One circle of the gear overlay: the ellipse box's two corners as DrawGears gives them.
struct Ring {
    int x1, y1, x2, y2;
    Color color;
    bool operator==(const Ring&) const = default;
};

// The overlay at the current positions, in the order DrawGears draws it.
std::vector<Ring> GearRings();
// Draws the rings as one-pixel outlines with a clear brush.
void DrawRings(platform::Canvas& canvas, const std::vector<Ring>& rings);

// Compose and present copy and repaint the whole picture every time, as a baseline for the
// benchmarks; set at start-up from GEARPEN_FULL_REFRESH.
extern bool FullRefresh;

// Whether the pictures keep their damage, as composing and presenting need (the default).
// Pictures that nobody watches (batch mode's) do without: a compose would then copy too little,
// and the drawing is only saved, printed or exported.
void KeepPictureDamage(bool keep);

// While a picture is drawn straight through (an undo, a reopened picture), what would compose and
// show each reset, clear and message waits: nobody watches those states, and showing them costs
// more than drawing them. ShowProgress shows the drawing so far as the last compose held back
// would show it (the gears always after a reset or at first, as ShowGears says after a message);
// the end of the outermost UnseenDrawing does the same.
class UnseenDrawing {
public:
    UnseenDrawing();
    ~UnseenDrawing();
    UnseenDrawing(const UnseenDrawing&) = delete;
    UnseenDrawing& operator=(const UnseenDrawing&) = delete;

    static void ShowProgress();
};

void ClearDrawing();
void DrawGears();
void ComposeDisplay();
void PresentDisplay();
void ResetDrawing();
void ClearAndShow();
// ResetDrawing's compose and present without its reset: the drawing with the gears at the current
// positions, the run left where it stands.
void ShowDrawing();
// The segment, and every DrawSpeed segments the refresh; true when it refreshed, handling the
// waiting events, so that handlers may have changed settings. The segment goes to the printer page
// in print mode unless `print` is false.
bool DrawSegment(bool print = true);
// DrawSegment's segment without its refresh test: on DrawingBitmap, in the figure record, and on
// the printer page in print mode when `print` is true.
void DrawSegmentLine(bool print);
