#pragma once

// Small PNG pictures for tests: a plain one, and one whose chunk carries a script as the program's
// saved pictures carry their history.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>
#include <string>

#include "document/FigureFiles.h"
#include "document/PngText.h"

inline std::string PlainPng(QSize size = {8, 8}, QColor fill = Qt::white)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(fill);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    return png.data().toStdString();
}

inline std::string PngWithScript(const std::string& script)
{
    return WithPngText(PlainPng(), kScriptKey, {PngTextChunk::Encoding::Latin1, script});
}
