#pragma once

// The picture's history written as a script in the program's own format: run it, and it draws
// the same picture again from a clear, pixel for pixel, and leaves the given settings in the
// controls. Besides the commands a user's script has, it uses three of its own:
//   SEGMENTS=n        the next START or RESUME draws n segments and stops there
//   RESUME            goes on with the run from where it stopped (RESUME=t,s,x,y first puts the
//                     run at angle t with step s, the previous pen at (x, y), in hex floats)
//   MSGAT=x,y         the next MSG is written at (x, y) of the picture
// Shift-JIS bytes (messages are kept as they were written), CR LF line ends, comments first.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "document/History.h"

// `steps` are a picture's steps from its clear (or from the program's start); `drawing` is the
// part being drawn now, if any; `last` the settings the script leaves; `penWidth` the pen the
// picture keeps now.
std::string HistoryScript(std::span<const HistoryStep> steps, const std::optional<RunPart>& drawing,
                          const FigureSettings& last, int penWidth);

// The history of the picture as it is now, with the current settings last.
std::string CurrentHistoryScript();
// The same without the drawing speeds of its parts: the making shown again at the speed the
// controls have.
std::string MakingScript();

// The steps of a history one at a time, each as a script that draws that step on the picture as
// the steps before it left it: what an undo or a redo draws again after a checkpoint. Each part's
// run state is written out in full, since every script ends with the run at angle 0, and every
// setting is written before the first part.
class StepScripts {
public:
    StepScripts();
    ~StepScripts();
    std::string Step(const HistoryStep& step);
    // The lines that leave `settings` in the controls after the last step; `penWidth` is the pen
    // the picture keeps then.
    std::string Last(const FigureSettings& settings, int penWidth);

private:
    class Writer;
    std::unique_ptr<Writer> writer_;
};

// The settings of a part as a line of text: the title of its group in an SVG.
std::string PartTitle(const FigureSettings& settings, int penWidth);
