#pragma once

// Undo and redo: the picture drawn again from its history without the last step, or with the
// next one, straight through and unseen; the controls take the settings before (or after) that
// step. A run being drawn is stopped first. Print mode's page is left as it is.

// Window thread. Each does nothing when there is no step to undo or redo.
void UndoStep();
void RedoStep();

// Registers them for the 編集 menu; start-up calls it.
void InstallEditSteps();
