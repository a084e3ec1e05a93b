#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include "graphics/gobject.h"

// Paints an object into an ARGB image (white unless given) the way a canvas would.
inline QImage renderToImage(GObject& object, int width = 100, int height = 100,
                            const QColor& background = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    object.draw(&painter);
    painter.end();
    return image;
}

inline QColor pixelAt(const QImage& image, int x, int y) {
    return QColor::fromRgba(image.pixel(x, y));
}

// The image as the bytes of a PNG file.
inline QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
