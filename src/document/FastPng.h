#pragma once

// PNG files written for speed, as batch mode writes its pictures: rows without filters, as
// palette indices for a picture of up to 256 colours and as 8-bit RGB otherwise, deflated at
// zlib's fastest level. A standard PNG with the same pixels and text chunk as Qt's writer gives,
// in a fraction of the time.

#include <QByteArray>

class QIODevice;
class QImage;

// Writes an opaque picture with one text chunk (Latin-1). False when it could not be written.
bool WriteFastPng(QIODevice& device, const QImage& picture, const char* key,
                  const QByteArray& text);
