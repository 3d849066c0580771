#include "document/XmlHead.h"

#include <QIODevice>
#include <algorithm>

namespace {

constexpr qint64 kBlockBytes = 16 << 10;

}  // namespace

XmlHead::XmlHead(QIODevice& device, qint64 allowed) : device_(device), left_(allowed) {}

QXmlStreamReader::TokenType XmlHead::Next()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        // Fed by blocks, the reader asks for more by this error, and goes on once it has it.
        if (token != QXmlStreamReader::Invalid ||
            xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || !Feed())
            return token;
    }
}

bool XmlHead::Feed()
{
    if (left_ <= 0) return false;
    const QByteArray block = device_.read(std::min(left_, kBlockBytes));
    if (block.isEmpty()) return false;
    left_ -= block.size();
    xml_.addData(block);
    return true;
}
