/*
 * Disables the main and control windows during a wait and, on destruction, enables them again; an
 * object whose Hold() found them already disabled changes nothing.
 */
#include "ui/HeldInput.h"

#include <QApplication>

#include "platform/threads/WindowThread.h"
#include "ui/Main.h"
#include "ui/Set1.h"

namespace {

void EnableWindows(bool enabled)
{
    for (QWidget* window : {static_cast<QWidget*>(MainForm), static_cast<QWidget*>(SetForm1)})
        if (window) window->setEnabled(enabled);
}

}  // namespace

void HeldInput::Hold()
{
    platform::AssertWindowThread();
    // Windows already held are given back by whoever held them first.
    if (held_ || (MainForm && !MainForm->isEnabled())) return;
    held_ = true;
    // Read before the windows are disabled, since Qt takes the focus from a disabled widget.
    focus_ = QApplication::focusWidget();
    EnableWindows(false);
}

HeldInput::~HeldInput()
{
    if (!held_) return;
    EnableWindows(true);
    if (focus_) focus_->setFocus();
}
