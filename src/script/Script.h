#pragma once

// Script files: registers the worker's hooks that open the script file, obey its lines and close
// it, and the 編集 and 表示 menus' undo, redo and replay, which draw the picture's history again.
// Called once at start-up, before the worker is created.
//
// A script file the user runs is obeyed in passes, its runs animated. A picture handed to the
// program is shown at once: the history it carries is drawn straight through, as an undo draws,
// in the worker's first pass, and script mode ends with it.

#include <string>

void InstallScript();

// Window thread, the worker suspended: the worker obeys `script`, a picture's script that only
// draws, in passes with its runs animated, as a script file is; script mode ends with it.
void AnimatePictureScript(std::string script, const std::string& name);
