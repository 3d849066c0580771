/*
 * Shows notices in one modeless box, or passes their text to the sink when one is set.
 */
#include "platform/widgets/NoticeBox.h"

#include <QMessageBox>
#include <QPointer>

#include "platform/threads/WindowThread.h"
#include "platform/widgets/ErrorBox.h"

namespace platform {
namespace {

NoticeSink& Sink()
{
    static NoticeSink sink;
    return sink;
}

}  // namespace

void ShowNotice(QWidget* parent, const QString& text)
{
    AssertWindowThread();
    if (Sink()) {
        Sink()(text);
        return;
    }
    // Closing deletes the box through WA_DeleteOnClose, which nulls this pointer, so the next
    // notice makes a new box instead of adding text to a hidden one.
    static QPointer<QMessageBox> open;
    if (open) {
        open->setText(open->text() + "\n\n" + text);
        return;
    }
    open = new QMessageBox(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok, parent);
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->setModal(false);
    open->show();
}

void SetNoticeSink(NoticeSink sink) { Sink() = std::move(sink); }

}  // namespace platform
