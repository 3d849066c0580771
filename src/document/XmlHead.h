#pragma once

// An XML reader fed from a device a block at a time, never beyond the bytes it is allowed, which
// its user may raise as it goes. A reader holds a whole token (a text, a comment, a start tag with
// its attributes) before it gives it, so what it is given is bounded, not only what is kept of it.

#include <QXmlStreamReader>

class QIODevice;

class XmlHead {
public:
    XmlHead(QIODevice& device, qint64 allowed);

    // The next token, as QXmlStreamReader::readNext gives it; a document that goes on beyond the
    // bytes allowed ends there, as one cut short.
    QXmlStreamReader::TokenType Next();
    void Allow(qint64 bytes) { left_ += bytes; }
    const QXmlStreamReader& Reader() const { return xml_; }

private:
    bool Feed();

    QIODevice& device_;
    QXmlStreamReader xml_;
    qint64 left_;
};
