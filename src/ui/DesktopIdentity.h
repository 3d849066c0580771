#pragma once

// Who the program is to the desktop: the desktop entry's id, which is also its AppStream id, so
// that docks and task bars find the entry and its name for the windows; and the window icon.

// Start-up, before the first window is shown.
void ShowDesktopIdentity();
