#include "Message.h"

#include <string>

#include "Controls.h"
#include "Main.h"
#include "Pictures.h"
#include "ShiftJis.h"

namespace {

constexpr std::string_view kIdeographicBlank = "\x81\x40";
constexpr int kTrailingBlanks = 19;
constexpr int kMargin = 2;

// The picture's canvas starts with the application's font; messages are written in the window
// font, set on the first message.
void UseWindowFont(platform::Canvas& canvas)
{
    static bool set = false;
    if (set) return;
    canvas.SetFont(platform::WindowFont());
    set = true;
}

}  // namespace

QPoint MessagePlace(QSize picture, QSize client)
{
    // Integer division truncates toward zero, also for a client larger than the picture.
    return {(picture.width() - client.width()) / 2 + kMargin,
            (picture.height() - client.height()) / 2 + kMargin};
}

void WriteMessage(std::string_view text)
{
    std::string bytes(text);
    for (int i = 0; i < kTrailingBlanks; ++i) bytes += kIdeographicBlank;
    const QPoint at = MessagePlace(DrawingBitmap->Image().size(), MainForm->Client->size());
    platform::Canvas& canvas = DrawingBitmap->Canvas();
    UseWindowFont(canvas);
    canvas.TextOut(at.x(), at.y(), DecodeShiftJis(bytes));
    ComposeDisplay();
}
