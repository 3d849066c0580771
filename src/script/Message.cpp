/*
 * Writes a script's message onto the drawing picture, records it in the figure and the history,
 * and then composes the display. A place set beforehand serves one message; without it the
 * window's size decides.
 */
#include "script/Message.h"

#include <optional>
#include <string>
#include <utility>

#include "document/History.h"
#include "engine/FigureRecord.h"
#include "engine/FigureSettings.h"
#include "engine/Pictures.h"
#include "platform/text/ShiftJis.h"
#include "ui/Main.h"

namespace {

constexpr std::string_view kIdeographicBlank = "\x81\x40";
constexpr int kTrailingBlanks = 19;
constexpr int kMargin = 2;

std::optional<QPoint> nextPlace;

}  // namespace

// For widths of 800 and 501 x is 299 / 2 + 2 = 151; for 500 and 803 it is -303 / 2 + 2 = -149.
QPoint MessagePlace(QSize picture, QSize client)
{
    // Integer division truncates toward zero, also for a client larger than the picture.
    return {(picture.width() - client.width()) / 2 + kMargin,
            (picture.height() - client.height()) / 2 + kMargin};
}

void SetNextMessagePlace(QPoint at) { nextPlace = at; }

void WriteMessage(std::string_view text)
{
    std::string bytes(text);
    for (int i = 0; i < kTrailingBlanks; ++i) bytes += kIdeographicBlank;
    // Taken and cleared in one step, so the message after this one goes back to the window's
    // corner.
    const std::optional<QPoint> placed = std::exchange(nextPlace, std::nullopt);
    const QPoint at =
        placed ? *placed : MessagePlace(DrawingBitmap->Image().size(), MainForm->Client->size());
    const QString message = DecodeShiftJis(bytes);
    DrawingBitmap->Canvas().TextOut(at.x(), at.y(), message);
    DrawnFigure().AddMessage(message, at);
    // The history gets the text without the blanks added above.
    PictureHistory().AddMessage(at, std::string(text), CurrentSettings());
    ComposeDisplay();
}
