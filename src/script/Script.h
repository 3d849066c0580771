#pragma once

// Script files: registers the worker's hooks that open the script file, obey its lines and close
// it, and the 編集 menu's undo and redo, which draw the picture's history again. Called once at
// start-up, before the worker is created.
void InstallScript();
