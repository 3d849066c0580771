#pragma once

// The script interpreter. A pass obeys lines until "START", "RESUME", "EXIT" or the end of the
// file; at the end of the script it ends script mode, closes the file and asks the worker to stop.
// A pass that ends with START leaves TurnAngle at 0 with a fresh step, one that ends with RESUME
// leaves the run where it stopped. A failure of a line leaves the pass at once.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/History.h"
#include "script/Commands.h"

class ScriptFile;
struct ScriptLine;
struct ScriptHint;

// Where a script comes from decides what it may do.
enum class ScriptTrust {
    Own,      // a script file the user runs: it may save files and print
    Picture,  // the script inside a file someone else made: it only draws
};

// What the script of a picture may make the program do, besides what its bytes allow: more than
// the program's own histories ever hold (History::kMaxPictureSteps steps and the part being drawn,
// each of at most 16 lines, then the last settings). Its lines are counted over the whole script,
// its steps (START, RESUME, CLEAR, MSG) over a pass, which for a received picture is the whole
// script, drawn at once.
inline constexpr std::int64_t kMaxPictureSteps = History::kMaxPictureSteps + 1;
inline constexpr std::int64_t kMaxPictureLines = 16 * (kMaxPictureSteps + 1);

// A picture's script beyond those bounds: the rest of it is not obeyed.
class PictureBoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a pass ended: at START, at RESUME, or with the script.
enum class PassEnd { Start, Resume, End };

// One pass on the window thread while the worker waits. A picture's pass handles the waiting
// events every so often (platform::KeepAlive), so the windows answer while it runs; a user's own
// script takes no input during its passes.
PassEnd RunScript(ScriptFile& file, ScriptTrust trust);

// The whole script at once on the window thread, with the worker suspended: every run drawn
// straight through as it comes, without refreshes or pauses; SLEEP does not wait. With `print`
// false nothing reaches the printer page. Throws the failure of a line; the file is closed when
// the script is over. It beats the KeepAlive the caller holds, if any, between lines and steps.
void RunScriptNow(ScriptFile& file, ScriptTrust trust, bool print);
// The program's own picture script, a history's or the start-up settings', drawn so, named `name`
// in what it says.
void DrawPictureScriptNow(std::string script, const std::string& name);
// The same with every run drawn as the window shows it, refresh by refresh (DrawSpeed 0 does not
// pause), and nothing printed. `lines` is told when a pass of lines begins (true) and when it has
// ended (false), before the run it starts.
void RunScriptShown(ScriptFile& file, ScriptTrust trust,
                    const std::function<void(bool passing)>& lines);

// Once per script, when a line was skipped because its script may only draw: says so in the main
// window's title. Tests and other front ends put their own.
void SetSkippedReport(void (*report)());

// Once a script file for each kind of hint its bytes show (ScriptHints), with the line that shows
// it, before the line is obeyed; never for a picture's script, whose bytes the user did not write.
// By default written on standard error and shown beside the windows in a notice that stops
// nothing. Other front ends put their own; nullptr restores it.
void SetHintReport(void (*report)(const ScriptHint& hint, std::int64_t line));

// Called after each line is obeyed (for START and RESUME before the run they begin), with its
// bytes as read, as classified and how it came out; not for a line that failed. Front ends that
// report on lines put one; nullptr for none.
using LineObserver =
    std::function<void(std::string_view bytes, const ScriptLine& line, Obeyed obeyed)>;
void SetLineObserver(LineObserver observer);
