#pragma once

// PNG files written for speed, as batch mode writes its pictures: rows without filters, as
// palette indices for a picture of up to 256 colours (PaletteRows.h) and as 8-bit RGB otherwise,
// deflated at zlib's fastest level. A standard PNG with the same pixels as Qt's writer gives, in
// a fraction of the time.

class QIODevice;
class QImage;

// Writes an opaque picture. False when it could not be written.
bool WriteFastPng(QIODevice& device, const QImage& picture);
