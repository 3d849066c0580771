// Composes and presents that copy only what changed leave the display picture, and the window,
// exactly as a copy of the whole drawing with the overlay drawn over it would.

#include <QPainter>
#include <cstring>
#include <string>

#include "WorkerFixture.h"

namespace {

// Byte for byte: both pictures are RGB32 with every pixel opaque, and QImage's own comparison
// is ten times slower.
bool Same(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && std::memcmp(a.constBits(), b.constBits(), a.sizeInBytes()) == 0;
}

class DisplayIdentity : public Worker {
protected:
    void SetUp() override
    {
        Worker::SetUp();
        ASSERT_FALSE(FullRefresh);
        screen = DisplayBitmap->Image().copy();
        hooks::PresentOnClient = [this](int, int, const QImage& picture,
                                        const platform::Damage& changed) {
            QPainter painter(&screen);
            for (const QRect& part : changed) painter.drawImage(part.topLeft(), picture, part);
            if (checking) Check();
        };
    }

    // The display against a full compose of the same state, and the window against the display.
    void Check()
    {
        ++composes;
        QImage expected = DrawingBitmap->Image().copy();
        if (DrawState.ShowGears || gearsAlways) {
            platform::Canvas canvas(&expected);
            DrawRings(canvas, GearRings());
        }
        if (!Same(DisplayBitmap->Image(), expected)) {
            if (!mismatches) firstMismatch = composes;
            ++mismatches;
        }
        if (!Same(screen, DisplayBitmap->Image())) ++unpresented;
    }

    void Run(int fixed, int moving, int pen, int speed)
    {
        DrawState.FixedTeeth = fixed;
        DrawState.MovingTeeth = moving;
        DrawState.PenDistance = pen;
        DrawState.DrawSpeed = speed;
        UpdateAutoLimit();
        Reset();
        RunToSuspension();
    }
    // A tooth count or start angle changed: the start position with the gears, whatever ShowGears.
    void Reset()
    {
        gearsAlways = true;
        ResetDrawing();
        gearsAlways = false;
    }
    void ExpectIdentical(int atLeast)
    {
        EXPECT_GE(composes, atLeast);
        EXPECT_EQ(mismatches, 0) << "first at compose " << firstMismatch;
        EXPECT_EQ(unpresented, 0);
    }

    QImage screen;
    bool checking = true;
    bool gearsAlways = false;
    int composes = 0;
    int mismatches = 0;
    int firstMismatch = 0;
    int unpresented = 0;
};

TEST_F(DisplayIdentity, DefaultFigure)
{
    Run(181, -60, 50, 30);
    DrawState.DrawLimit = TurnsToRadians(1);
    DrawState.DrawSpeed = 1;
    RunToSuspension();
    ExpectIdentical(300 + 150);
}

TEST_F(DisplayIdentity, RollingOutsideWithTheGearsShown)
{
    Run(100, 60, 40, 5);
    ExpectIdentical(100);
}

// Rings large enough to be copied by the runs of their outlines, not their boxes; then a moving
// gear that reaches past the edge of the picture.
TEST_F(DisplayIdentity, LargeGearsCopiedByTheirOutlines)
{
    autoLimit = false;
    DrawState.DrawLimit = TurnsToRadians(3);
    Run(300, -149, 149, 1);
    DrawState.DrawLimit = TurnsToRadians(2);
    Run(200, 150, 100, 5);
    ExpectIdentical(500);
}

TEST_F(DisplayIdentity, GearsSwitchedOffHalfway)
{
    onSegment = [this] {
        // The gear check box composes at once.
        if (segments.size() == 2000) {
            DrawState.ShowGears = false;
            ComposeDisplay();
        }
    };
    Run(181, -60, 50, 30);
    EXPECT_FALSE(DrawState.ShowGears);
    ExpectIdentical(300);
}

// What the script's MSG, BG, CLEAR and PENW lines do to the pictures, between runs.
TEST_F(DisplayIdentity, MessagesBackgroundClearAndWidePenBetweenRuns)
{
    DrawState.DrawLimit = TurnsToRadians(2);
    const auto message = [](const char* text) {
        DrawingBitmap->Canvas().TextOut(2, 2, QString::fromLatin1(text));
        ComposeDisplay();
    };
    const auto clear = [this] {
        checking = false;  // the stale composite with the new overlay, until the compose
        ClearAndShow();
        checking = true;
        ComposeDisplay();
    };
    message("first figure");
    RunToSuspension();
    DrawState.BackColor = kGreen;
    clear();
    DrawState.LineWidth = 9;
    message("second figure, wide");
    DrawState.FixedTeeth = 150;
    DrawState.MovingTeeth = 45;
    Reset();
    RunToSuspension();
    message("");
    DrawState.BackColor = kBlue;
    DrawState.LineWidth = 1;
    DrawState.ShowGears = false;
    clear();
    RunToSuspension();
    ExpectIdentical(50);
}

// The check sees a missed damage box: here every 500th segment's is thrown away. Without the
// gears, since the old moving gear's box is copied at every compose and holds the pen.
TEST_F(DisplayIdentity, MissedDamageIsCaught)
{
    DrawState.ShowGears = false;
    onSegment = [this] {
        if (segments.size() % 500 == 0) DrawingBitmap->Canvas().TakeDamage();
    };
    Run(181, -60, 50, 30);
    EXPECT_GT(mismatches, 0);
}

}  // namespace
