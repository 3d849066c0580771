#pragma once

// One pass of the script interpreter, on the window thread while the worker waits: obeys lines
// until "START", "EXIT" or the end of the file. At the end of the script it ends script mode,
// closes the file and asks the worker to stop. Either way it leaves TurnAngle at 0 with a fresh
// step. A failure of a line leaves the pass at once, for the worker to report.
class ScriptFile;

void RunScript(ScriptFile& file);
