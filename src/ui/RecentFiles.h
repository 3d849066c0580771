#pragma once

// The desktop's list of recent files (recently-used.xbel in the XDG data folder, which GTK's file
// dialogs, the desktop portal's and the file managers share) names the file a dialog answered with.
// Where the program added the chosen type's extension to that answer, the entry names a file that
// does not exist; it is moved to the file written, keeping what the dialog recorded with it.
//
// The dialog's toolkit writes the list a moment after the dialog has closed, from the event loop
// (GTK's recent-files manager waits a quarter of a second; the portal is another process), so the
// list is watched for a few seconds after the save. A list that has no such entry is never
// written: Qt's own dialog records nothing.

#include <QString>

// Window thread only.
void CorrectRecentEntry(const QString& answered, const QString& written);
