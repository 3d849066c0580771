#pragma once

// A box that tells the user something while the program goes on: it is not modal, so a script
// that is being obeyed and a figure that is being drawn go on behind it, and nothing waits for
// its OK. Notices that come while it is open are added to the one box.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Window thread only. Shown over `parent`, with the application's title.
void ShowNotice(QWidget* parent, const QString& text);

// Tests put a recorder in place of the box; pass nullptr to restore it.
using NoticeSink = std::function<void(const QString& text)>;
void SetNoticeSink(NoticeSink sink);

}  // namespace platform
