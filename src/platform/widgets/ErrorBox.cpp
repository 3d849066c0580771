/*
 * Reports failures in a modal critical box, or hands title and text to a sink when one is
 * installed. Guarded shows the box directly from its catch block, while GuardedUserAction goes
 * through ReportUserFailure, which leaves the opening to HandOff; both paths end in ShowErrorBox.
 */
#include "platform/widgets/ErrorBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/threads/HandOff.h"

namespace platform {
namespace {

ErrorBoxSink& Sink()
{
    static ErrorBoxSink sink;
    return sink;
}

}  // namespace

QString ApplicationTitle()
{
    // Only the last extension is cut: MYAPP.V2.exe gives "Myapp.v2".
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message)
{
    // The empty check comes first because back() needs a character. A final letter, digit or kana
    // gets the ".", while "!" or ")" sorts lower and stays bare.
    if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
    return message;
}

void ShowErrorBox(const QString& message)
{
    const QString title = ApplicationTitle();
    const QString text = ErrorBoxText(message);
    if (Sink()) {
        Sink()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ShowErrorBox(const std::exception& error) { ShowErrorBox(QString::fromUtf8(error.what())); }

void SetErrorBoxSink(ErrorBoxSink sink) { Sink() = std::move(sink); }

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
}

void GuardedUserAction(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportUserFailure(error);
    }
}

void ReportUserFailure(const std::exception& error)
{
    ReportUserFailure(QString::fromUtf8(error.what()));
}

void ReportUserFailure(const QString& message)
{
    // Captured by value, since the caller's string may be gone when the box opens.
    HandOff::Instance().AfterServing([message] { ShowErrorBox(message); });
}

}  // namespace platform
