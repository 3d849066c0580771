#pragma once

// A film as libwebp's own animation decoder plays it: the canvas after each frame, in the byte
// order of the program's RGB32 pictures (opaque pixels 0xffRRGGBB), with the time the frame ends.
// Pictures are compared by a digest of their bytes, so that a long making needs no copy of every
// picture; a transparent pixel left in a canvas gives another digest than the opaque one.

#include <webp/demux.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

inline std::size_t Digest(const QImage& picture)
{
    const auto* bytes = reinterpret_cast<const char*>(picture.constBits());
    return std::hash<std::string_view>{}(
        std::string_view(bytes, static_cast<std::size_t>(picture.sizeInBytes())));
}

struct FilmFrames {
    bool decoded = false;
    int width = 0, height = 0;
    unsigned loops = 1;
    std::vector<std::size_t> digests;
    std::vector<int> endMs;
    QImage first, last;
};

inline FilmFrames DecodeFilm(const QByteArray& file)
{
    FilmFrames film;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return film;
    options.color_mode = MODE_BGRA;  // RGB32's bytes on a little-endian machine
    const WebPData data{reinterpret_cast<const uint8_t*>(file.constData()),
                        static_cast<std::size_t>(file.size())};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return film;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(decoder, &info)) {
        film.width = static_cast<int>(info.canvas_width);
        film.height = static_cast<int>(info.canvas_height);
        film.loops = info.loop_count;
        film.decoded = true;
    }
    while (film.decoded && WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* canvas = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &canvas, &end)) {
            film.decoded = false;
            break;
        }
        const QImage picture(canvas, film.width, film.height,
                             static_cast<qsizetype>(film.width) * 4, QImage::Format_RGB32);
        film.digests.push_back(Digest(picture));
        film.endMs.push_back(end);
        if (film.digests.size() == 1) film.first = picture.copy();
        film.last = picture.copy();
    }
    WebPAnimDecoderDelete(decoder);
    return film;
}

inline FilmFrames DecodeFilmFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DecodeFilm(file.readAll()) : FilmFrames{};
}
