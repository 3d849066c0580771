/*
 * Keeps the set of askers with a waiting request and lets HandOff decide when each one runs.
 */
#include "platform/widgets/DeferredDialog.h"

#include <QWidget>
#include <set>

#include "platform/threads/HandOff.h"
#include "platform/threads/WindowThread.h"

namespace platform {

void OpenWhenFree(const void* asker, std::function<bool()> stillWanted, std::function<void()> open)
{
    AssertWindowThread();
    static std::set<const void*> waiting;
    if (!waiting.insert(asker).second) return;
    HandOff::Instance().AfterServing(
        [asker, stillWanted = std::move(stillWanted), open = std::move(open)] {
            // Removed before the dialog opens, so the asker can make a new request even while open
            // is still running.
            waiting.erase(asker);
            if (!stillWanted || stillWanted()) open();
        });
}

bool Clickable(const QWidget* control) { return control->isVisible() && control->isEnabled(); }

}  // namespace platform
