#pragma once

// Undo and redo: the picture taken to one step before (or after) in its history, drawn again
// straight through from the nearest state kept in memory, the window answering meanwhile; the
// controls take the settings before (or after) that step. And the making of the picture shown
// again, animated as a script is, at the speed the controls have. A run being drawn is stopped
// first. Print mode's page is left as it is.

// Window thread. Undo and redo do nothing when there is no step to undo or redo.
void UndoStep();
void RedoStep();
void ReplayMaking();

// Registers them for the 編集 and 表示 menus; start-up calls it.
void InstallEditSteps();
