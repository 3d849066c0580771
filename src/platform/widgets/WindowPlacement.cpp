#include "platform/widgets/WindowPlacement.h"

#include <QEvent>

#include "platform/widgets/WindowCascade.h"

namespace platform {
namespace {

// A sizeable frame: 4-pixel borders and a 19-pixel caption.
constexpr QSize kEstimatedFrame{8, 27};

// Watches a window until its frame is known, corrects its size once and goes away, so that the
// user's own resizing later stands.
class OuterSizeCorrection : public QObject {
public:
    OuterSizeCorrection(QWidget* window, QSize outer) : QObject(window), outer_(outer)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
        auto* window = static_cast<QWidget*>(watched);
        const QSize frame = window->frameGeometry().size() - window->size();
        if (!window->isVisible() || frame.isNull()) return false;
        watched->removeEventFilter(this);
        deleteLater();
        if (frame != kEstimatedFrame) window->resize(outer_ - frame);
        return false;
    }

private:
    QSize outer_;
};

}  // namespace

void PlaceWindow(QWidget* window, int left, int top, int outerWidth, int outerHeight)
{
    const QSize outer(outerWidth, outerHeight);
    window->move(CascadedPlace(window, QPoint(left, top), outer));
    window->resize(outer - kEstimatedFrame);
    new OuterSizeCorrection(window, outer);
}

}  // namespace platform
