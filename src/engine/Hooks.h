#pragma once

// The few calls from the engine up to the windows and print mode. The upper layers register
// them at start-up, so the engine builds and is tested without any window.

#include <functional>
#include <string>

#include "platform/graphics/Color.h"

class QImage;
class QSize;
namespace platform {
class Damage;
}

namespace hooks {

// The control window's revolutions controls, read and written by UpdateAutoLimit.
inline std::function<bool()> AutoLimitChecked = [] { return false; };
inline std::function<void(const std::string&)> SetDrawRangeText = [](const std::string&) {};

// The main window's client area, for PresentDisplay: the picture goes to (x, y), and `changed`
// (in the picture's coordinates) is the part that differs from what was presented last.
inline std::function<QSize()> ClientSize;
inline std::function<void(int x, int y, const QImage& picture, const platform::Damage& changed)>
    PresentOnClient;

// The printer half of DrawSegment.
inline std::function<void()> PrintSegment = [] {};

}  // namespace hooks

namespace hooks {

// The script file and its interpreter, which the worker opens, hands off and closes.
inline std::function<bool(const std::string& path)> OpenScript = [](const std::string&) {
    return false;
};
inline std::function<void()> CloseScript = [] {};
inline std::function<void()> RunScript = [] {};

}  // namespace hooks

struct RunPart;

namespace hooks {

// The 編集 menu's steps back and forth through the picture's history, which the script
// interpreter draws again.
inline std::function<void()> UndoStep = [] {};
inline std::function<void()> RedoStep = [] {};

// The making of the picture, for its history: a part of a run that drew, and a clear.
inline std::function<void(const RunPart&)> PartRecorded = [](const RunPart&) {};
inline std::function<void(Color background)> Cleared = [](Color) {};

}  // namespace hooks
