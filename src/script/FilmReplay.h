#pragma once

// The film of a picture's making, made in this program by replaying the picture's history from
// the settings the program started with, every run drawn refresh by refresh at the speed it was
// drawn with, as the window would show it. A frame is taken at each refresh of a run and at the
// end of each pass of lines between runs that showed something (a clear, a message, a new start
// position, the gears shown or hidden); nothing reaches a window or a printer. A making with more
// frames than a film holds is replayed twice: once to count them, once to take those the sampling
// keeps (FilmPlan.h).

#include <cstdint>
#include <functional>
#include <string>

#include "document/FilmPlan.h"
#include "engine/FigureSettings.h"

struct Film {
    std::string bytes;  // the WebP file
    FrameSampling frames;
};

// Window thread, the worker suspended: the picture and the settings of a program just started, a
// white picture with the `startup` settings, the run at its start, no segment counted towards a
// refresh. A replay of a history begins here.
void BackToStartup(const FigureSettings& startup);

// Window thread, the worker suspended, the windows kept off the screen (batch mode). The history
// is a picture's history script (HistoryScript.h); `startup` are the settings the program started
// with, which the replay begins from; `estimatedFrames` says how long the making about is, for
// `progress` (0 to 100). Leaves the picture the history draws, with its settings. Throws what the
// replay throws (a failing line) and what the encoder throws.
Film FilmOfHistory(const std::string& history, const FigureSettings& startup,
                   std::int64_t estimatedFrames, const std::function<void(int percent)>& progress);
