#pragma once

// The making of the picture: every clear, every part of a run and every message, in order, since
// the program started, with an undo cursor. The steps from the last clear before the cursor are
// the picture's own history (the program's start counts as a clear in white): replaying them as a
// script draws DrawingBitmap again, pixel for pixel. What goes into files is only what draws:
// settings per part, segment counts and the places of messages, never pixels; in memory a few
// checkpoints of the picture (Checkpoints.h) let an undo or a redo draw again only the steps after
// the nearest of them. Window thread only.

#include <QPoint>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "document/Checkpoints.h"
#include "engine/FigureSettings.h"
#include "engine/RunParts.h"
#include "platform/graphics/Color.h"

struct PictureClear {
    Color background = kWhite;
    int penWidth = 1;  // the pen the picture kept, which the clear does not change
    bool operator==(const PictureClear&) const = default;
};

struct PictureMessage {
    QPoint at;
    std::string text;  // the value's bytes as the script wrote them
    bool operator==(const PictureMessage&) const = default;
};

struct HistoryStep {
    std::variant<PictureClear, RunPart, PictureMessage> what;
    FigureSettings before;  // the settings in effect just before the step
};

class History {
public:
    // A picture of more steps stops being recorded (its history then says it is incomplete): more
    // than a user makes in hours of changes during runs. A step is at most about 330 bytes of
    // script, so a history stays under 13.2 MB, within the 16 MiB a picture may carry.
    static constexpr std::size_t kMaxPictureSteps = 40'000;
    // Steps before the picture's clear serve only to undo that clear; this many are kept of them,
    // and those beyond go this many at a time, so that a step never moves all the others.
    static constexpr std::size_t kMaxOlderSteps = kMaxPictureSteps;
    static constexpr std::size_t kDropBlock = 4096;

    explicit History(Checkpoints::Limits limits = {}) : checkpoints_(limits) {}

    void AddClear(Color background, int penWidth, FigureSettings before);
    void AddPart(const RunPart& part);
    void AddMessage(QPoint at, std::string text, const FigureSettings& before);

    // The picture's own steps: from its clear (included) up to the cursor.
    std::span<const HistoryStep> PictureSteps() const;
    // False once steps of this picture were left out to keep the bound.
    bool Complete() const { return complete_; }

    bool CanUndo() const;
    bool CanRedo() const { return cursor_ < steps_.size(); }
    // Moves the cursor one step back; `current` are the settings the redo of that step will give
    // back when it is the newest. Returns the settings the controls take: those before the step.
    FigureSettings Undo(const FigureSettings& current);
    // Moves the cursor one step on; returns the settings after that step.
    FigureSettings Redo();

    // While the picture is rebuilt from its history, what is drawn is not recorded again.
    void Pause(bool paused);
    // After Undo or Redo, the picture is taken to the cursor. Restore puts it in the state kept
    // nearest before the cursor (the live picture itself when it is there, as for a redo), pauses
    // the recording and gives the steps from there to the cursor; the caller draws them again in
    // order, calling StepDrawnAgain after each, then unpauses.
    std::span<const HistoryStep> Restore();
    void StepDrawnAgain();

    Checkpoints& Kept() { return checkpoints_; }

private:
    void Add(HistoryStep step);
    // The index of the clear before the cursor, found again after the cursor moved back past it.
    void FindPictureStart();
    // The base of the picture at the cursor (Checkpoints.h).
    std::size_t Picture() const;

    std::vector<HistoryStep> steps_;
    std::size_t cursor_ = 0;
    std::size_t pictureStart_ = 0;
    std::optional<FigureSettings> newestSettings_;
    bool complete_ = true;
    bool paused_ = false;
    Checkpoints checkpoints_;
    // While drawn again: where the picture is, and the base of its picture.
    bool replaying_ = false;
    std::size_t replayAt_ = 0;
    std::size_t replayPicture_ = 0;
};

History& PictureHistory();

// Registers the engine's hooks that record parts and clears. Start-up calls it once.
void InstallHistory();
