#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

class QUrl;

// The bytes and images that a browser pane's page embeds or names.
namespace tolvanelib {

// The most pixels an image in a page may have (8192 x 8192): a header that claims more would
// hold the GUI thread and gigabytes of memory while it decoded.
const qint64 MAX_PAGE_IMAGE_PIXELS = qint64{8192} * 8192;

// The bytes a "data" URL carries: what follows its first comma, percent-decoded, and then
// decoded from base64 when the part before the comma ends in ";base64". False, with no bytes,
// for another scheme or a URL without a comma.
bool decodeDataUrl(const QUrl& url, QByteArray& bytes);

// The image in the bytes, in whatever format they show; a null image when they hold none or
// when its header claims more than maxPixels pixels, which are then never allocated.
QImage readImageUpTo(const QByteArray& bytes, qint64 maxPixels);

} // namespace tolvanelib
