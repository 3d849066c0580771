#pragma once

// The runs drawn on DrawingBitmap, cut into parts wherever something that changes what is drawn
// takes effect, for the picture's history. A part is one run, or the piece of one between two
// such changes; each begins either fresh (at TurnAngle 0 with its settings' step, as a script's
// START begins) or where the previous part stopped, and holds the number of segments it drew.
// Replaying the parts in order draws the same picture, pixel for pixel. Window thread only.

#include <cstdint>
#include <optional>

#include "engine/FigureSettings.h"

// The run's state where a part begins.
struct PartStart {
    double turnAngle = 0.0;
    double stepSize = 0.0;
    double prevPenX = 0.0;
    double prevPenY = 0.0;

    bool operator==(const PartStart&) const = default;
};

struct RunPart {
    bool fresh = true;
    FigureSettings settings;  // in effect from the part's first step
    // The run's state before the first step. A fresh part depends only on the previous pen
    // position, and only when its first step draws (a negative DrawLimit).
    PartStart start;
    // The picture's pen width, which a negative line width keeps.
    int penWidth = 1;
    // It begins exactly where the part recorded before it ended.
    bool continues = false;
    std::int64_t segments = 0;
    bool finished = false;  // it reached DrawLimit

    bool operator==(const RunPart&) const = default;
};

namespace runparts {

// A part begins (ending the one before) with the current settings, or with these.
void Begin(const PartStart& state);
void Begin(const PartStart& state, const FigureSettings& settings);
void SegmentDrawn();
// The part ends where the run now stands; one that drew a segment goes to the history
// (hooks::PartRecorded). Nothing happens when no part is being drawn.
void End(bool finished, const PartStart& end);
// The part being drawn, when it has drawn a segment.
std::optional<RunPart> Current();
// The settings the part being drawn uses, whether it has drawn yet or not.
const FigureSettings& Settings();
// A clear: the next part is the first of a new picture.
void Forget();
// Where the last recorded part ended, which tells whether the next one continues it; put back
// when the picture is taken back to a step of its history.
std::optional<PartStart> LastEnd();
void SetLastEnd(const std::optional<PartStart>& end);

}  // namespace runparts

// DrawState's run state (TurnAngle, StepSize, PrevPenX and PrevPenY): where a stopped or fresh
// run goes on stepping.
PartStart RunStateOfDrawState();
