#pragma once

// The recorded figure as vectors, one picture pixel to one point: the background, every
// polyline with the screen's pen (round ends and joins, thin pens one pixel wide) and the
// messages in the window font on their bands.

class FigureRecord;
class QIODevice;

// Write a 600 x 600 point document onto the device; false when it cannot be written.
bool WriteSvg(const FigureRecord& figure, QIODevice& device);
bool WritePdf(const FigureRecord& figure, QIODevice& device);
