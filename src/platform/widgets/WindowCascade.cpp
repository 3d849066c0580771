/*
 * Carries a window's displacement from its home place to a started program through an environment
 * variable, and applies the one this process was given. CascadedPlace records the home place as a
 * property on the window and CascadeEnvironment reads it back, so a reference window has to be
 * placed first.
 */
#include "platform/widgets/WindowCascade.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

constexpr char kOffsetVariable[] = "GEARPEN_WINDOW_OFFSET";
constexpr char kHomePlace[] = "gearpenHomePlace";
// A caption's height where the window has no frame to measure.
constexpr int kDefaultStep = 24;
// Larger offsets are not from a program placing its windows on a screen.
constexpr int kLargestOffset = 100000;

std::optional<QPoint> ParseOffset(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 2) return std::nullopt;
    bool xRead = false, yRead = false;
    const QPoint offset(parts[0].trimmed().toInt(&xRead), parts[1].trimmed().toInt(&yRead));
    if (!xRead || !yRead || std::abs(offset.x()) > kLargestOffset ||
        std::abs(offset.y()) > kLargestOffset)
        return std::nullopt;
    return offset;
}

// Read once, and taken out of the environment so that it reaches no program started later.
std::optional<QPoint> StartOffset()
{
    // The static keeps the first reading, so later windows get the same offset although the
    // variable is already unset.
    static const std::optional<QPoint> offset = [] {
        const QString text = qEnvironmentVariable(kOffsetVariable);
        qunsetenv(kOffsetVariable);
        return ParseOffset(text);
    }();
    return offset;
}

int CaptionHeight(const QWidget* window)
{
    // geometry() leaves out the frame and frameGeometry() includes it, so the tops differ by the
    // caption; without a frame the difference is 0.
    const int caption = window->geometry().top() - window->frameGeometry().top();
    return caption > 0 ? caption : kDefaultStep;
}

}  // namespace

QProcessEnvironment CascadeEnvironment(const QWidget* reference)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QVariant home = reference->property(kHomePlace);
    if (!home.isValid()) return environment;
    const int step = CaptionHeight(reference);
    // With home at 100,50, the frame now at 130,60 and a 19-pixel caption, this gives "49,29".
    const QPoint offset =
        reference->frameGeometry().topLeft() - home.toPoint() + QPoint(step, step);
    environment.insert(kOffsetVariable, QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y()));
    return environment;
}

QPoint CascadedPlace(QWidget* window, QPoint home, QSize outer)
{
    window->setProperty(kHomePlace, home);
    const std::optional<QPoint> offset = StartOffset();
    if (!offset) return home;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect placed(home + *offset, outer);
    // The whole outer rectangle has to fit the screens' joint available area; without a screen the
    // offset is taken unchecked.
    if (!screen || screen->availableVirtualGeometry().contains(placed)) return placed.topLeft();
    return home + QPoint(kDefaultStep, kDefaultStep);
}

}  // namespace platform
