#include "document/FilmPlan.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "document/History.h"

int FilmFrameStart(std::int64_t frame)
{
    return static_cast<int>(
        std::llround(static_cast<double>(frame) * 1000.0 / kFilmFramesPerSecond));
}

FrameSampling::FrameSampling(std::int64_t made)
    : made_(std::max<std::int64_t>(made, 0)), kept_(std::min(made_, kMostFilmFrames))
{
}

std::int64_t FrameSampling::Shown(std::int64_t frame) const
{
    if (!Sampled() || kept_ < 2) return frame;
    // Evenly over the whole making, its first and its last frame included.
    return std::llround(static_cast<double>(frame) * static_cast<double>(made_ - 1) /
                        static_cast<double>(kept_ - 1));
}

std::int64_t EstimatedFilmFrames(std::span<const HistoryStep> steps)
{
    // A pass of lines before each step, one at the end; a run refreshes every DrawSpeed
    // segments (every segment at 0) and once more when it reaches its end.
    std::int64_t frames = 1;
    for (const HistoryStep& step : steps) {
        ++frames;
        if (const auto* part = std::get_if<RunPart>(&step.what)) {
            const std::int64_t every = std::max(part->settings.drawSpeed, 1);
            frames += part->segments / every + (part->finished ? 1 : 0);
        }
    }
    return frames;
}

std::string SampledNotice(const FrameSampling& frames)
{
    return "描画の更新が " + std::to_string(frames.Made()) + " 回あり、" +
           std::to_string(kMostFilmFrames / kFilmFramesPerSecond) +
           " 秒を超えるため、全体から均等に " + std::to_string(frames.Kept()) + " こまを選びました";
}

std::string CutHistoryNotice()
{
    return "絵の記録が " + std::to_string(History::kMaxPictureSteps) +
           " ステップを超えたため、記録できたところまでの描画の様子です";
}
