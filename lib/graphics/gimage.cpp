/*
 * Keeps the pixels of a drawable image in a QImage and paints them into the object's box. Loading
 * and blank creation happen on the GUI thread, and the finished QImage is then moved into the
 * object; _qimage points either to that owned image or to one the caller supplied, and all other
 * code goes through it. Single pixels are read and written under the canvas locks.
 */
#include "graphics/gimage.h"

#include <iterator>

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/gmath.h"
#include "util/require.h"

using tolvanelib::toPaintCoordinate;

GImage::GImage(const std::string& filename, double x, double y)
    : GObject(x, y, 0, 0), _filename(filename), _qimage(nullptr) {
    if (!load(filename)) {
        error("GImage::constructor: unable to load image from: \"" + filename + "\"");
    }
}

GImage::GImage(std::istream& source, double x, double y)
    : GObject(x, y, 0, 0), _filename("std::istream source"), _qimage(nullptr) {
    if (!loadFromStream(source)) {
        error("GImage::constructor: unable to load image from stream input");
    }
}

GImage::GImage(double width, double height) : GObject(0, 0, 0, 0), _qimage(nullptr) {
    require::nonNegative2D(width, height, "GImage::constructor", "width", "height");
    _width = width;
    _height = height;
    std::unique_ptr<QImage> image;
    // The locals are captured by reference, so this relies on the call returning after the
    // function has run.
    GThread::runOnQtGuiThread([&image, width, height] {
        image.reset(
            new QImage(toPaintCoordinate(width), toPaintCoordinate(height), QImage::Format_ARGB32));
        // A new QImage has undefined contents; zero makes each pixel fully transparent.
        image->fill(0);
    });
    _ownedImage = std::move(image);
    _qimage = _ownedImage.get();
}

// _ownedImage stays empty, so the destructor leaves the caller's image alone; that image must
// outlive this object.
GImage::GImage(QImage* qimage) : GObject(0, 0, 0, 0), _qimage(qimage) {
    require::nonNull(qimage, "GImage::constructor");
    _width = qimage->width();
    _height = qimage->height();
}

GImage::~GImage() {
    // Runs before the members are destroyed, so the owned pixels still exist during this call.
    leaveCompounds();
}

// The object's image changes only once the new one has loaded.
bool GImage::adopt(std::unique_ptr<QImage> image) {
    if (!image) {
        return false;
    }
    // Assigning frees an earlier owned image, so _qimage must be pointed at the new one straight
    // away. The box takes the pixel size.
    _ownedImage = std::move(image);
    _qimage = _ownedImage.get();
    _width = _qimage->width();
    _height = _qimage->height();
    return true;
}

bool GImage::load(const std::string& filename) {
    if (filename.empty() || !fileExists(filename)) {
        return false;
    }
    std::unique_ptr<QImage> loaded;
    GThread::runOnQtGuiThread([&loaded, &filename] {
        std::unique_ptr<QImage> image(new QImage());
        if (image->load(QString::fromStdString(filename))) {
            // Moved out only on success; after a failed load the pointer stays null and adopt
            // refuses it.
            loaded = std::move(image);
        }
    });
    return adopt(std::move(loaded));
}

bool GImage::loadFromStream(std::istream& source) {
    // Reads the raw bytes up to the end of the stream, whitespace included. The extra parentheses
    // keep the line from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(source)),
                            std::istreambuf_iterator<char>());
    std::unique_ptr<QImage> loaded;
    GThread::runOnQtGuiThread([&loaded, &bytes] {
        std::unique_ptr<QImage> image(new QImage());
        if (image->loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) {
            loaded = std::move(image);
        }
    });
    return adopt(std::move(loaded));
}

void GImage::draw(QPainter* painter) {
    if (!painter) {
        return;
    }
    painter->setOpacity(_opacity);
    // Replaces the painter's transform instead of adding to the one left by an earlier object.
    painter->setTransform(_transform, /* combine */ false);
    // A box of the pixels' own size is drawn unscaled. Otherwise the image is stretched: 100 by 50
    // pixels in a 200 by 100 box appear twice as large.
    if (floatingPointEqual(getWidth(), double(_qimage->width())) &&
        floatingPointEqual(getHeight(), double(_qimage->height()))) {
        painter->drawImage(toPaintCoordinate(getX()), toPaintCoordinate(getY()), *_qimage);
    } else {
        painter->drawImage(QRectF(getX(), getY(), getWidth(), getHeight()), *_qimage);
    }
}

std::string GImage::getFileName() const {
    return _filename;
}

int GImage::getPixel(int x, int y) const {
    // The range comes from the box, not from the pixels, so both this check and the valid test
    // below are needed.
    require::inRange2D(x, y, toPaintCoordinate(getWidth()) - 1, toPaintCoordinate(getHeight()) - 1,
                       "GImage::getPixel", "x", "y");
    tolvanelib::CanvasReadLock lock;
    // The box may have been enlarged past the pixels; there is nothing there.
    if (!_qimage->valid(x, y)) {
        return 0;
    }
    // The pixel is packed as ARGB, so an opaque one comes out negative: opaque red, 0xFFFF0000, is
    // -65536.
    return int(_qimage->pixel(x, y));
}

QImage* GImage::getQImage() const {
    return _qimage;
}

std::string GImage::getType() const {
    return "GImage";
}

// Under the canvas lock: a canvas may be painting this image, or its own pixels.
void GImage::setPixel(int x, int y, int argb) {
    tolvanelib::CanvasWriteLock lock;
    // Unlike getPixel, a position outside the pixels is silently ignored here.
    if (_qimage->valid(x, y)) {
        _qimage->setPixel(x, y, uint(argb));
    }
}

std::string GImage::toStringExtra() const {
    return "filename=\"" + _filename + "\"";
}
