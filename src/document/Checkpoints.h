#pragma once

// States of the picture at steps of its history, kept in memory so that an undo or a redo draws
// again only the steps after the nearest of them, not the whole history. Nothing of this goes
// into a file: a file still carries the history alone.
//
// A position is a place in the history: position p is the picture after its first p steps. A
// picture (of the history) is identified by the position just after its clear, its base, whose
// state the clear alone gives (0 for the picture of the program's start, which began white). A
// checkpoint holds DrawingBitmap's pixels at a position of a picture, the canvas's pen and brush,
// where its last part ended, and a mark of the picture's record (DrawnFigure), which grows only by
// appending within a picture: taking the record back to the mark needs the record of that very
// picture, which is the live one (DrawnFigure itself, as far as the picture has come) or the
// final record of an older picture kept when its clear came.
//
// A checkpoint is taken once the work of drawing the steps since the last one again (segments,
// about as many for a step's own cost and a message) reaches a threshold, so an undo draws at most
// that much again, whatever the length of the history. The checkpoints and the kept records stay
// within a bound of memory: over it, the checkpoints go where they are densest relative to their
// distance from the live position, which thins the oldest first. Window thread only.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/FigureRecord.h"
#include "engine/RunParts.h"
#include "platform/graphics/Color.h"

struct CheckpointLimits {
    // 46 pictures of 600 x 600 at 4 bytes a pixel, less what the kept records take.
    std::size_t maxBytes = std::size_t{64} << 20;
    // About 5 ms of drawing again between two checkpoints: a default figure is 9,523 segments.
    std::int64_t workBetween = 8192;
};

class Checkpoints {
public:
    using Limits = CheckpointLimits;

    explicit Checkpoints(Limits limits = {}) : limits_(limits) {}

    // The picture is at `position` of picture `picture`, after a step of this much work was
    // recorded or drawn again; a checkpoint is taken when enough work was done since the last.
    void After(std::size_t position, std::size_t picture, std::int64_t work);
    // A clear at `position` is about to wipe picture `picture`: its record is kept, while
    // checkpoints of it remain, to take it back there.
    void BeforeClear(std::size_t position, std::size_t picture);
    // The steps from `position` on are gone (a new step after an undo).
    void ForgetFrom(std::size_t position);
    // The first `count` steps are gone; positions move down by as much. A picture whose clear went
    // with them starts white from then on, as its history now says.
    void DropFront(std::size_t count);

    // Takes DrawingBitmap, its canvas and DrawnFigure to the latest state at or before `target` in
    // picture `picture`: the live picture as it is, when it is there; else a checkpoint, or else
    // the picture's base, given by its clear (`clear` background and pen width) or, without one,
    // white with a one-pixel pen. Returns the position it came to; the steps from there to
    // `target` are to be drawn again.
    std::size_t Restore(std::size_t target, std::size_t picture, std::optional<Color> clear,
                        int clearPenWidth);

    // The live picture is no state of the history any more: the next restore does not start from
    // it, nor from a checkpoint that needs its record.
    void Lost();

    // Memory held: the pixels of the checkpoints and the kept records.
    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return kept_.size(); }
    void SetLimits(Limits limits);

private:
    struct Checkpoint {
        std::size_t position;
        std::size_t picture;
        QImage pixels;
        int penWidth;
        Color brush;
        std::optional<PartStart> lastEnd;
        FigureRecord::Mark record;
    };

    void Take(std::size_t position, std::size_t picture);
    // Whether the record it needs is at hand.
    bool Usable(const Checkpoint& checkpoint) const;
    // The live record becomes that of `picture`, which it is not yet.
    void MakeLive(std::size_t picture);
    // Thins until `room` more bytes fit; gives the pixels of the last checkpoint it took away.
    QImage Thin(std::size_t room = 0);
    QImage Erase(std::size_t index);
    void ForgetRecord(std::size_t picture);
    static std::size_t PixelBytes(const Checkpoint& checkpoint);

    Limits limits_;
    std::vector<Checkpoint> kept_;  // by position
    // The final records of older pictures, by picture.
    std::map<std::size_t, FigureRecord> records_;
    std::size_t bytes_ = 0;
    // Where DrawnFigure and the picture stand now.
    std::size_t livePicture_ = 0;
    std::size_t liveAt_ = 0;
    std::int64_t workSince_ = 0;
};
