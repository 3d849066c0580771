#include "ui/MenuKeys.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <functional>

namespace {

// Opens the bar's menu with its first item highlighted, as after Qt's own mnemonics: Return takes
// the item, the arrows move from it.
void OpenMenu(QMenuBar* bar, QMenu* menu)
{
    bar->setActiveAction(menu->menuAction());
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isEnabled()) continue;
        menu->setActiveAction(item);
        break;
    }
}

// Parented to the window, so the key works wherever its focus is, the bar having none.
void OnKey(QMenuBar* bar, const QKeySequence& key, const std::function<QMenu*()>& menu)
{
    auto* shortcut = new QShortcut(key, bar->window());
    QObject::connect(shortcut, &QShortcut::activated, bar, [bar, menu] {
        if (QMenu* opened = menu()) OpenMenu(bar, opened);
    });
}

QMenu* FirstMenu(const QMenuBar* bar)
{
    for (const QAction* item : bar->actions())
        if (item->menu() && item->isVisible()) return item->menu();
    return nullptr;
}

}  // namespace

void InstallMenuKeys(QMenuBar* bar, std::initializer_list<MenuKey> keys)
{
    for (const MenuKey& key : keys)
        OnKey(bar, QKeySequence(Qt::ALT | key.letter), [menu = key.menu] { return menu; });
    OnKey(bar, QKeySequence(Qt::Key_F10), [bar] { return FirstMenu(bar); });
}
