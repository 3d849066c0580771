#pragma once

// DrawState set to the start-up values of the control window before every test, the pictures
// created once, and PresentDisplay recorded instead of reaching a window.

#include <gtest/gtest.h>

#include <QSize>
#include <cstring>
#include <tuple>
#include <vector>

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/RunParts.h"
#include "support/Pixels.h"

// Comparing bits catches a difference of one unit in the last place, and tells 0.0 from -0.0,
// which == takes as equal.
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
        saved_ = {hooks::AutoLimitChecked.Save(), hooks::SetDrawRangeText.Save(),
                  hooks::ClientSize.Save(),       hooks::PresentOnClient.Save(),
                  hooks::PartRecorded.Save(),     hooks::Cleared.Save(),
                  hooks::PrintSegment.Save()};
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

    // The hooks as the test found them: a program made by a test before, or none.
    void TearDown() override
    {
        hooks::AutoLimitChecked.Restore(std::get<0>(saved_));
        hooks::SetDrawRangeText.Restore(std::get<1>(saved_));
        hooks::ClientSize.Restore(std::get<2>(saved_));
        hooks::PresentOnClient.Restore(std::get<3>(saved_));
        hooks::PartRecorded.Restore(std::get<4>(saved_));
        hooks::Cleared.Restore(std::get<5>(saved_));
        hooks::PrintSegment.Restore(std::get<6>(saved_));
    }

    bool autoLimit = true;
    std::string drawRangeText;
    QSize client{600, 600};
    std::vector<Presentation> presented;

private:
    std::tuple<decltype(hooks::AutoLimitChecked.Save()), decltype(hooks::SetDrawRangeText.Save()),
               decltype(hooks::ClientSize.Save()), decltype(hooks::PresentOnClient.Save()),
               decltype(hooks::PartRecorded.Save()), decltype(hooks::Cleared.Save()),
               decltype(hooks::PrintSegment.Save())>
        saved_;
};
