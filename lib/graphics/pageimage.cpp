#include "graphics/pageimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace tolvanelib {

namespace {

// The pixels a decoder will allocate for the bytes, as far as the header tells. Qt reads a GIF's
// size from its first frame when the logical screen is far larger, but it allocates the whole
// screen: the larger of the two counts.
QSize claimedSize(QImageReader& reader, const QByteArray& bytes) {
    const QSize size = reader.size();
    if (!bytes.startsWith("GIF8") || bytes.size() < 10) {
        return size;
    }
    auto word = [&bytes](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    return size.expandedTo(QSize(word(6), word(8)));
}

} // namespace

bool decodeDataUrl(const QUrl& url, QByteArray& bytes) {
    bytes.clear();
    if (url.scheme() != "data") {
        return false;
    }
    // The encoded form keeps a payload's '?' and '#' and its bytes that are no valid UTF-8.
    const QByteArray rest = url.toEncoded(QUrl::RemoveScheme);
    const int comma = rest.indexOf(',');
    if (comma < 0) {
        return false;
    }
    bytes = QByteArray::fromPercentEncoding(rest.mid(comma + 1));
    if (QByteArray::fromPercentEncoding(rest.left(comma)).endsWith(";base64")) {
        bytes = QByteArray::fromBase64(bytes);
    }
    return true;
}

QImage readImageUpTo(const QByteArray& bytes, qint64 maxPixels) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = claimedSize(reader, bytes);
    if (size.isEmpty() || qint64{size.width()} * size.height() > maxPixels) {
        return QImage();
    }
    return reader.read();
}

} // namespace tolvanelib
