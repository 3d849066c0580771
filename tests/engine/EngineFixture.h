#pragma once

// DrawState set to the start-up values of the control window before every test, the pictures
// created once, and PresentDisplay recorded instead of reaching a window.

#include <gtest/gtest.h>

#include <QSize>
#include <cstring>
#include <vector>

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/RunParts.h"
#include "support/Pixels.h"

inline std::uint64_t BitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline Color PixelAt(TBitmap* picture, int x, int y) { return ColorAt(picture->Image(), x, y); }

struct Presentation {
    int x, y;
    QImage picture;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DisplayBitmap) CreatePictures();
        DrawingBitmap->Image().fill(Qt::white);
        DisplayBitmap->Image().fill(Qt::white);
        DrawingBitmap->Canvas().SetBrushColor(kWhite);
        DrawingBitmap->Canvas().SetBrushStyle(platform::BrushStyle::Solid);
        DrawingBitmap->Canvas().SetPenWidth(1);
        DrawState.DrawSpeed = 5;
        DrawState.ShowGears = true;
        DrawState.FixedTeeth = 181;
        DrawState.MovingTeeth = -60;
        DrawState.PenDistance = 50;
        DrawState.GearStartAngle = 0.0;
        DrawState.PenStartAngle = 0.0;
        DrawState.PenColor1 = kBlack;
        DrawState.PenColor2 = kGreen;
        DrawState.BackColor = kWhite;
        DrawState.GradMode = 0;
        DrawState.LineWidth = 1.0;
        DrawState.DrawLimit = TurnsToRadians(60);
        DrawState.TurnAngle = 0.0;
        UpdatePositions();
        DrawState.SegmentCount = 0;
        DrawState.PrevPenX = 0.0;
        DrawState.PrevPenY = 0.0;
        DrawState.PrintMode = false;
        autoLimit = true;
        drawRangeText.clear();
        presented.clear();
        hooks::AutoLimitChecked = [this] { return autoLimit; };
        hooks::SetDrawRangeText = [this](const std::string& text) { drawRangeText = text; };
        hooks::ClientSize = [this] { return client; };
        hooks::PresentOnClient = [this](int x, int y, const QImage& picture,
                                        const platform::Damage&) {
            presented.push_back({x, y, picture.copy()});
        };
        // No history is kept here, and nothing is printed unless a test says so.
        hooks::PartRecorded = [](const RunPart&) {};
        hooks::Cleared = [](Color, int) {};
        hooks::PrintSegment = [] {};
        // The pictures were filled behind the engine's back: it must forget the last test's gear
        // rings, which are no longer on them.
        DrawState.ShowGears = false;
        ComposeDisplay();
        DrawState.ShowGears = true;
        presented.clear();
    }

    bool autoLimit = true;
    std::string drawRangeText;
    QSize client{600, 600};
    std::vector<Presentation> presented;
};
