#pragma once

// How a picture's making becomes a film: one frame each time the window showed something new (a
// refresh of a run, or what the lines between two runs left on it), at a fixed frame rate, the
// last frame held. A making of more frames than a film of about a minute holds is sampled evenly
// over its whole length, never cut: the first and the last frame are always shown.

#include <cstdint>
#include <span>
#include <string>

struct HistoryStep;

inline constexpr int kFilmFramesPerSecond = 20;
// 55 s at the frame rate. A frame costs what changed, some 0.9 KB while the gears roll, so a film
// grows with its frames: the default figure's is at most 983 KB at any speed with this many (at
// DrawSpeed 1 to 8; 1,200 frames made it 1.06 MB), 332 KB at DrawSpeed 30 (319 frames).
inline constexpr std::int64_t kMostFilmFrames = 1100;
inline constexpr int kFilmHoldMs = 3000;

// When frame `frame` of a film begins, in milliseconds.
int FilmFrameStart(std::int64_t frame);

// Which of the frames a making gave a film shows.
class FrameSampling {
public:
    explicit FrameSampling(std::int64_t made);

    std::int64_t Made() const { return made_; }
    // The film's frames: all that were made, or kMostFilmFrames.
    std::int64_t Kept() const { return kept_; }
    bool Sampled() const { return kept_ < made_; }
    // The frame of the making (from 0) that film frame `frame` shows.
    std::int64_t Shown(std::int64_t frame) const;

private:
    std::int64_t made_;
    std::int64_t kept_;
};

// About how many frames replaying these steps makes, for a progress bar before they are counted.
std::int64_t EstimatedFilmFrames(std::span<const HistoryStep> steps);

// What a film says of itself: that the making was sampled, that the history kept only its first
// steps.
std::string SampledNotice(const FrameSampling& frames);
std::string CutHistoryNotice();
