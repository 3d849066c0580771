#pragma once

// The script's messages: text written onto the drawing picture near the main window's top-left
// corner, followed by a band of the canvas's brush colour that wipes an earlier, longer message.

#include <QPoint>
#include <QSize>
#include <string_view>

// The picture point shown 2 pixels right of and below the client area's top-left corner, for a
// picture centred in the client area. Negative when the client area is the larger.
QPoint MessagePlace(QSize picture, QSize client);

// The next message goes to this point of the picture instead (MSGAT), wherever the window is.
void SetNextMessagePlace(QPoint at);

// Writes the Shift-JIS bytes and 19 ideographic blanks onto DrawingBitmap at the message place
// for the main window's current client size, then composes and presents the picture. The message
// becomes a step of the picture's history.
void WriteMessage(std::string_view text);
