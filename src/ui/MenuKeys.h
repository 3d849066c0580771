#pragma once

// The menu bar from the keyboard: F10 opens its first menu, Alt plus a menu's letter opens that
// menu. The captions carry no mnemonic ("&"), so Qt gives no Alt keys of its own and
// underlines nothing; the keys are shortcuts of the bar's window instead.

#include <QKeySequence>
#include <initializer_list>

class QMenu;
class QMenuBar;

struct MenuKey {
    QMenu* menu;
    Qt::Key letter;  // with Alt
};

void InstallMenuKeys(QMenuBar* bar, std::initializer_list<MenuKey> keys);
