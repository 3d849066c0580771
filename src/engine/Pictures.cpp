#include "engine/Pictures.h"

#include <QAbstractEventDispatcher>
#include <QSize>
#include <algorithm>

#include "engine/DrawState.h"
#include "engine/FigureRecord.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/RunParts.h"
#include "engine/RunStepper.h"
#include "engine/StepPoints.h"
#include "numbers/NumberRules.h"
#include "platform/graphics/Raster.h"
#include "platform/threads/WindowThread.h"
#include "platform/widgets/WindowFont.h"

TBitmap* DisplayBitmap = nullptr;
TBitmap* DrawingBitmap = nullptr;
bool FullRefresh = false;

namespace {

// The rings drawn on DisplayBitmap over the drawing, in the order they were drawn.
std::vector<Ring> shownRings;
// UnseenDrawings open, and whether the last compose they held back would have drawn the gears
// whatever ShowGears says (a reset's preview) or as it says.
int unseen = 0;
bool heldWithGears = true;

// True, and the compose noted, while drawing unseen.
bool HoldBack(bool withGears)
{
    if (!unseen) return false;
    heldWithGears = withGears;
    return true;
}

QImage WhitePicture()
{
    // RGB32 holds the same 8-bit red, green and blue as a 24-bit picture and is Qt's fast path.
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A marker or gear outline: the box from (x - r, y - r) to (x + r, y + r).
Ring Circle(int x, int y, int r, Color color) { return {x - r, y - r, x + r, y + r, color}; }

// The boxes of the outline's runs in a box of this size at the origin. They move with the box, and
// a gear keeps its size while it rolls: finding them anew costs a few us for a large gear.
const std::vector<QRect>& OutlineRuns(QSize size)
{
    constexpr std::size_t kSizesKept = 8;
    static std::vector<std::pair<QSize, std::vector<QRect>>> known;
    for (const auto& [boxSize, runs] : known)
        if (boxSize == size) return runs;
    if (known.size() == kSizesKept) known.erase(known.begin());
    known.emplace_back(size, platform::OutlineCover(QRect(QPoint(0, 0), size)));
    return known.back().second;
}

// The pixels a ring may cover: its box (right and bottom edges outside), or for a large ring the
// boxes of its outline's runs, the outline being drawn with a clear brush. A rectangle costs
// about as much as 1,000 pixels more (Damage.h): a ring of radius 149 rolled by DrawSpeed 1 to 30
// copies a quarter of its box in some 13 rectangles, about three times faster end to end, while
// for the default figure's (radius 60) the runs save fewer pixels than their rectangles cost once
// it rolls 5 segments or more between refreshes.
void AddRing(platform::Damage& damage, const Ring& ring)
{
    constexpr int kSmallestSplit = 150;
    const QRect box(QPoint(std::min(ring.x1, ring.x2), std::min(ring.y1, ring.y2)),
                    QPoint(std::max(ring.x1, ring.x2) - 1, std::max(ring.y1, ring.y2) - 1));
    if (std::max(box.width(), box.height()) < kSmallestSplit) {
        damage.Add(box);
        return;
    }
    for (const QRect& run : OutlineRuns(box.size())) damage.Add(run.translated(box.topLeft()));
}

// Brings DisplayBitmap to DrawingBitmap with `rings` drawn over it. A pixel can differ from
// that only where the drawing changed or where a ring was drawn that is not drawn again at the
// same place in the list, so only those boxes are copied; rings drawn again unchanged write the
// pixels they already had, so the display's damage is the copy and the rings that are new.
void ComposeWith(const std::vector<Ring>& rings)
{
    platform::Canvas& display = DisplayBitmap->Canvas();
    platform::Damage stale = DrawingBitmap->Canvas().TakeDamage();
    if (FullRefresh) stale.Add(DisplayBitmap->Image().rect());
    const auto same = [&rings](size_t i) {
        return i < rings.size() && i < shownRings.size() && rings[i] == shownRings[i];
    };
    for (size_t i = 0; i < shownRings.size(); ++i)
        if (!same(i)) AddRing(stale, shownRings[i]);
    for (const QRect& part : stale) display.DrawPart(DrawingBitmap->Image(), part);
    platform::Damage changed = display.TakeDamage();
    for (size_t i = 0; i < rings.size(); ++i)
        if (!same(i)) AddRing(changed, rings[i]);
    DrawRings(display, rings);
    display.TakeDamage();
    display.AddDamage(changed);
    shownRings = rings;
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
    FullRefresh = qEnvironmentVariableIsSet("GEARPEN_FULL_REFRESH");
}

void KeepPictureDamage(bool keep)
{
    DisplayBitmap->Canvas().KeepDamage(keep);
    DrawingBitmap->Canvas().KeepDamage(keep);
}

QPoint PresentOffset(QSize client)
{
    return QPoint((client.width() - kPictureSize) / 2, (client.height() - kPictureSize) / 2);
}

void ClearDrawing()
{
    platform::AssertWindowThread();
    // What was drawn before belongs to the old picture's history, recorded while it is still there.
    runparts::End(false, RunStateOfDrawState());
    runparts::Forget();
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    // The history sees the old picture and its record before they go.
    hooks::Cleared(DrawState.BackColor, canvas.PenWidth());
    canvas.SetBrushColor(DrawState.BackColor);
    canvas.SetBrushStyle(platform::BrushStyle::Solid);
    canvas.FillRect(0, 0, DrawingBitmap->Width(), DrawingBitmap->Height());
    DrawnFigure().Clear(DrawState.BackColor);
    // A new picture counts its segments towards a refresh from none, as its history's replay
    // (the film of its making) does, whatever a stopped run left counted.
    DrawState.SegmentCount = 0;
}

std::vector<Ring> GearRings()
{
    const int cx = DrawState.CenterX;
    const int cy = DrawState.CenterY;
    const int gx = num::Round(static_cast<Real>(cx) + DrawState.GearX);
    const int gy = num::Round(static_cast<Real>(cy) + DrawState.GearY);
    const int px = num::Round(static_cast<Real>(cx) + DrawState.PenX);
    const int py = num::Round(static_cast<Real>(cy) + DrawState.PenY);
    // The moving gear's corners come swapped when it rolls inside (MovingTeeth < 0).
    return {Circle(cx, cy, DrawState.FixedTeeth, kRed), Circle(cx, cy, 2, kRed),
            Circle(gx, gy, DrawState.MovingTeeth, kBlue), Circle(gx, gy, 2, kBlue),
            Circle(px, py, 2, kBlack)};
}

void DrawRings(platform::Canvas& canvas, const std::vector<Ring>& rings)
{
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    for (const Ring& ring : rings) {
        canvas.SetPenColor(ring.color);
        canvas.Ellipse(ring.x1, ring.y1, ring.x2, ring.y2);
    }
}

void DrawGears()
{
    platform::AssertWindowThread();
    const std::vector<Ring> rings = GearRings();
    DrawRings(DisplayBitmap->Canvas(), rings);
    shownRings.insert(shownRings.end(), rings.begin(), rings.end());
}

namespace {

// The display composed with the gears where they are shown, or always, and presented.
void ComposeAndPresent(bool gearsAlways)
{
    ComposeWith(gearsAlways || DrawState.ShowGears ? GearRings() : std::vector<Ring>());
    PresentDisplay();
}

}  // namespace

void ComposeDisplay()
{
    platform::AssertWindowThread();
    if (!HoldBack(/*withGears=*/false)) ComposeAndPresent(/*gearsAlways=*/false);
}

void PresentDisplay()
{
    platform::AssertWindowThread();
    if (!hooks::ClientSize || !hooks::PresentOnClient) return;
    const QPoint at = PresentOffset(hooks::ClientSize());
    platform::Damage changed = DisplayBitmap->Canvas().TakeDamage();
    if (FullRefresh) changed = platform::Damage(DisplayBitmap->Image().rect());
    hooks::PresentOnClient(at.x(), at.y(), DisplayBitmap->Image(), changed);
}

void ResetDrawing()
{
    platform::AssertWindowThread();
    RequestRestart();
    DrawState.TurnAngle = 0.0;
    DrawState.StepSize = ComputeStepSize();
    UpdatePositions();
    ShowDrawing();
}

void ShowDrawing()
{
    if (!HoldBack(/*withGears=*/true)) ComposeAndPresent(/*gearsAlways=*/true);
}

void ClearAndShow()
{
    ClearDrawing();
    if (HoldBack(/*withGears=*/true)) return;
    DrawGears();
    PresentDisplay();
}

UnseenDrawing::UnseenDrawing()
{
    platform::AssertWindowThread();
    if (unseen++ == 0) heldWithGears = true;
}

UnseenDrawing::~UnseenDrawing()
{
    if (--unseen == 0) ShowProgress();
}

void UnseenDrawing::ShowProgress()
{
    platform::AssertWindowThread();
    ComposeAndPresent(heldWithGears);
}

void DrawSegmentLine(bool print)
{
    platform::AssertWindowThread();
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    canvas.SetPenWidth(num::Round(DrawState.LineWidth));
    canvas.SetPenColor(DrawState.CurrentColor);
    const int cx = DrawState.CenterX;
    const int cy = DrawState.CenterY;
    const QPoint from(num::Round(DrawState.PrevPenX) + cx, num::Round(DrawState.PrevPenY) + cy);
    const QPoint to(num::Round(DrawState.PenX) + cx, num::Round(DrawState.PenY) + cy);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    DrawnFigure().AddSegment(DrawState.CurrentColor, canvas.PenWidth(), from, to);
    if (print && DrawState.PrintMode) hooks::PrintSegment();
}

bool DrawSegment(bool print)
{
    platform::AssertWindowThread();
    DrawSegmentLine(print);
    if (DrawState.SegmentCount < DrawState.DrawSpeed) return false;
    PassStepPoint(StepPoint::Refresh);
    HandleWaitingMessages();
    ComposeDisplay();
    DrawState.SegmentCount = 0;
    return true;
}
