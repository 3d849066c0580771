#pragma once

// The error box that reports a failure of an event handler (or of the worker): the message with a
// "." appended when its last character sorts after ".", the application's title, a stop icon, OK.

#include <QString>
#include <exception>
#include <functional>

namespace platform {

// The executable's file name without folder and extension, all but the first character lower-cased.
QString ApplicationTitle();
QString ErrorBoxText(const QString& message);

void ShowErrorBox(const QString& message);
void ShowErrorBox(const std::exception& error);

// Tests put a recorder in place of the modal box; pass nullptr to restore it.
using ErrorBoxSink = std::function<void(const QString& title, const QString& text)>;
void SetErrorBoxSink(ErrorBoxSink sink);

// Runs a handler, reporting what it raises instead of letting it reach the toolkit.
void Guarded(const std::function<void()>& handler);

// The same for a handler the user set off, which may run inside a refresh that the worker waits
// for: its box opens only once the worker has been released, so the drawing goes on meanwhile.
void GuardedUserAction(const std::function<void()>& handler);
// Shows the failure's box as GuardedUserAction does: once the worker is free.
void ReportUserFailure(const std::exception& error);
void ReportUserFailure(const QString& message);

}  // namespace platform
