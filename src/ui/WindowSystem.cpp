/*
 * Builds the QApplication under a temporary message handler, which turns a fatal toolkit message
 * into an explanation on stderr and exit status 1. Lesser messages collect in a list that the
 * handler fills and the opener replays, in order, once construction has succeeded.
 */
#include "ui/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kNoWindowSystem = 1;

struct HeldMessage {
    QtMsgType type;
    // Owned copies, because the context's bare pointers need not outlive the handler call.
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler toolkitOutput = nullptr;
std::vector<HeldMessage> held;

QString Environment(const char* name) { return qEnvironmentVariable(name); }

// Why no window can open, in the user's terms.
QString Reason()
{
    const QString platform = Environment("QT_QPA_PLATFORM");
    const QString display = Environment("DISPLAY");
    if (!platform.isEmpty())
        return QStringLiteral("QT_QPA_PLATFORM=%1 のウィンドウシステムを開けない").arg(platform);
    // With DISPLAY empty and WAYLAND_DISPLAY=wayland-0 this test fails and the next line blames
    // Wayland; with both set, DISPLAY is the one named.
    if (display.isEmpty() && Environment("WAYLAND_DISPLAY").isEmpty())
        return QStringLiteral("ディスプレイがない（DISPLAY も WAYLAND_DISPLAY もない）");
    if (display.isEmpty()) return QStringLiteral("Wayland のディスプレイに接続できない");
    return QStringLiteral("ディスプレイ %1 に接続できない").arg(display);
}

void HoldOrExplain(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    const QString message = QStringLiteral(
                                "gearpen: %1ため、ウィンドウを開けません。\n"
                                "ウィンドウなしにスクリプトを実行するには --batch を付けます: "
                                "gearpen --batch スクリプト...\n")
                                .arg(Reason());
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Returning would let Qt abort. _Exit skips destructors and exit handlers while the
    // application is half built, hence the explicit flush before it.
    std::_Exit(kNoWindowSystem);
}

}  // namespace

std::unique_ptr<QApplication> OpenWindowSystem(int& argc, char** argv)
{
    toolkitOutput = qInstallMessageHandler(HoldOrExplain);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Must precede the replay: qt_message_output calls the installed handler, which would
    // otherwise append to the list being iterated.
    qInstallMessageHandler(toolkitOutput);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
    return application;
}
