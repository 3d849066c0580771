#pragma once

// Print mode on a recording printer: DrawState as the control window starts it, the pictures
// created once, and segments drawn through the engine's DrawSegment as the worker hands them off.

#include <gtest/gtest.h>

#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/RunParts.h"
#include "print/PrintMode.h"
#include "support/PrinterRecorder.h"

// A4 at 600 dpi: 4961 x 7016 device pixels.
inline constexpr platform::PageMetrics kA4At600{4961, 7016, 600};

class PrintModeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DrawingBitmap) CreatePictures();
        UseRecorder(kA4At600);
        print::InstallPrintMode();
        // No history is kept here.
        hooks::PartRecorded = [](const RunPart&) {};
        hooks::Cleared = [](Color, int) {};
        DrawState.PrintMode = false;
        DrawState.PrintScale = 0.0;
        DrawState.PageCenterX = 0;
        DrawState.PageCenterY = 0;
        DrawState.LineWidth = 1.0;
        DrawState.CurrentColor = kBlack;
        // No refresh inside DrawSegment: the tests draw single segments.
        DrawState.DrawSpeed = 1000000;
        DrawState.SegmentCount = 0;
    }

    void UseRecorder(platform::PageMetrics metrics,
                     std::size_t maxPageBytes = platform::Printer::kMaxPageBytes)
    {
        auto device = std::make_unique<platform::PrinterRecorder>(metrics);
        recorder = device.get();
        print::UsePrinter(std::make_unique<platform::Printer>(std::move(device), maxPageBytes));
    }

    // One segment of a run, from the previous to the current pen position (picture offsets).
    static void Segment(double x0, double y0, double x1, double y1)
    {
        DrawState.PrevPenX = x0;
        DrawState.PrevPenY = y0;
        DrawState.PenX = x1;
        DrawState.PenY = y1;
        DrawSegment();
    }

    static bool DocumentOpen() { return print::CurrentPrinter().Printing(); }

    platform::PrinterRecorder* recorder = nullptr;
};
