#include "fuzzcheck.h"
#include "graphics/pageimage.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

// Small, so that the images the fuzzer makes decode fast; the rule is the same at any cap.
const qint64 PIXEL_CAP = qint64{1} << 16;

bool decodesTo(const QByteArray& url, const QByteArray& payload) {
    QByteArray bytes;
    return tolvanelib::decodeDataUrl(QUrl(QString::fromLatin1(url), QUrl::TolerantMode), bytes) &&
           bytes == payload;
}

} // namespace

// The browser pane's "data" URLs and the images in them. Any text as a URL: a payload never
// longer than the URL. Any bytes as a payload: the same bytes back from either encoding. Any
// bytes as an image: nothing beyond the pixel cap, and so never a huge allocation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));

    const QUrl url(QString::fromUtf8(input), QUrl::TolerantMode);
    QByteArray bytes;
    if (tolvanelib::decodeDataUrl(url, bytes)) {
        fuzzCheck(bytes.size() <= url.toEncoded().size(), "a payload is no longer than its URL");
    } else {
        fuzzCheck(bytes.isEmpty(), "a URL that is not decoded gives no bytes");
    }

    fuzzCheck(decodesTo("data:image/png;base64," + input.toBase64(), input),
              "any bytes come back from base64");
    fuzzCheck(decodesTo("data:application/octet-stream," + input.toPercentEncoding(), input),
              "any bytes come back from percent-encoding");

    const QImage image = tolvanelib::readImageUpTo(input, PIXEL_CAP);
    fuzzCheck(image.isNull() || qint64{image.width()} * image.height() <= PIXEL_CAP,
              "no image beyond the pixel cap is decoded");
    return 0;
}
