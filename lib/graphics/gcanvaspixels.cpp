// The canvas's pixel layer: the background image and its life, pixels one by one and as
// grids, fills, stamped and flattened objects, image files and streams, and comparison.
#include "graphics/gcanvas.h"
#include "system/crashreleasedmutex.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "graphics/gcolor.h"
#include "graphics/gimage.h"
#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/require.h"

namespace {

// The cast from unsigned is needed because 0xFF000000 does not fit in an int; as an int it is
// -16777216, with just the top eight bits set.
const int ALPHA_BITS = static_cast<int>(0xFF000000u);
const int COLOR_BITS = 0xFFFFFF;

// Overwrites whatever alpha was there with 255: 0x00123456 and 0x80123456 both become 0xFF123456.
int opaque(int argb) {
    return argb | ALPHA_BITS;
}

// Leaves the value alone, so that setPixelsARGB can go through writeGrid, which needs a conversion
// function to call for each cell.
int asGiven(int argb) {
    return argb;
}

// Alpha is masked off first, so 0x80FF0000 and 0xFFFF0000 count as the same pixel.
bool differ(int pixel1, int pixel2) {
    return (pixel1 & COLOR_BITS) != (pixel2 & COLOR_BITS);
}

// Images a GImage was given stay alive for the rest of the run.
void retainForever(QImage* image) {
    // Both objects are made on the heap and never deleted, so no static destructor can free them
    // while a late caller still uses them at exit.
    static auto* mutex = new tolvanelib::CrashReleasedMutex;
    static auto* retained = new std::vector<QImage*>;
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(*mutex);
    retained->push_back(image);
}

} // namespace

using tolvanelib::CanvasReadLock;
using tolvanelib::CanvasWriteLock;
using tolvanelib::setPaintHints;

// Refills the existing image and leaves the graphical objects alone. With no image yet there is
// nothing to do, as pixelLocked already answers with the background. The repaint is asked for
// after the lock is released.
void GCanvas::clearPixels() {
    GThread::runOnQtGuiThread([this] {
        CanvasWriteLock lock;
        if (_backgroundImage) {
            fillImageLocked(_backgroundImage);
        }
    });
    conditionalRepaint();
}

int GCanvas::countDiffPixels(const GCanvas& image) const {
    const QSize size1 = preparedImageSize();
    const QSize size2 = image.preparedImageSize();
    CanvasReadLock lock;
    const int w = std::min(size1.width(), size2.width());
    const int h = std::min(size1.height(), size2.height());
    // Pixels that lie in just one of the canvases all count as different. For 3x2 against 2x4 the
    // common area is 2x2, so the count starts at (6 - 4) + (8 - 4) = 6 before the four shared
    // pixels are compared.
    int count = (size1.width() * size1.height() - w * h) + (size2.width() * size2.height() - w * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (differ(pixelLocked(x, y), image.pixelLocked(x, y))) {
                count++;
            }
        }
    }
    return count;
}

// The upper limits are exclusive: xmin 2 and xmax 5 compare columns 2, 3 and 4. The region may
// reach past either canvas, and a region with xmax <= xmin or ymax <= ymin gives 0.
int GCanvas::countDiffPixels(const GCanvas& image, int xmin, int ymin, int xmax, int ymax) const {
    const QSize size1 = preparedImageSize();
    const QSize size2 = image.preparedImageSize();
    CanvasReadLock lock;
    // A position off an image, negative ones included, reads -1 there.
    auto pixelOf = [](const GCanvas& canvas, int x, int y, const QSize& size) {
        if (x < 0 || y < 0 || x >= size.width() || y >= size.height()) {
            // A masked pixel lies between 0 and 0xFFFFFF, so -1 never equals a real one. A
            // position off one image therefore counts as different, while one off both compares -1
            // with -1 and does not.
            return -1;
        }
        return canvas.pixelLocked(x, y) & COLOR_BITS;
    };
    int count = 0;
    for (int y = ymin; y < ymax; y++) {
        for (int x = xmin; x < xmax; x++) {
            if (pixelOf(*this, x, y, size1) != pixelOf(image, x, y, size2)) {
                count++;
            }
        }
    }
    return count;
}

int GCanvas::countDiffPixels(const GCanvas* image) const {
    require::nonNull(image, "GCanvas::countDiffPixels");
    return countDiffPixels(*image);
}

int GCanvas::countDiffPixels(const GCanvas* image, int xmin, int ymin, int xmax, int ymax) const {
    require::nonNull(image, "GCanvas::countDiffPixels");
    return countDiffPixels(*image, xmin, ymin, xmax, ymax);
}

GCanvas* GCanvas::diff(const GCanvas& image, int diffPixelColor) const {
    const QSize size1 = preparedImageSize();
    const QSize size2 = image.preparedImageSize();
    const int w1 = size1.width();
    const int h1 = size1.height();
    Grid<int> result;
    {
        // Copied under the lock, which is let go before the new canvas is made.
        CanvasReadLock lock;
        const int w = std::min(w1, size2.width());
        const int h = std::min(h1, size2.height());
        // Grid takes rows before columns, so height comes first. The grid spans the larger height
        // and the larger width; cells beyond this canvas's own area are not visited by the loop
        // below and keep the fill color.
        result.resize(std::max(h1, size2.height()), std::max(w1, size2.width()));
        result.fill(diffPixelColor);
        const int background = getBackgroundInt();
        for (int y = 0; y < h1; y++) {
            for (int x = 0; x < w1; x++) {
                const bool inCommonArea = x < w && y < h;
                result[y][x] = inCommonArea && differ(pixelLocked(x, y), image.pixelLocked(x, y))
                                   ? diffPixelColor
                                   : background;
            }
        }
    }
    // The canvas is created with new and no pointer to it is kept here, so it is the caller's to
    // delete.
    GCanvas* diffCanvas = new GCanvas(result.numCols(), result.numRows(), "#00000000");
    diffCanvas->fromGrid(result);
    return diffCanvas;
}

GCanvas* GCanvas::diff(const GCanvas* image, int diffPixelColor) const {
    require::nonNull(image, "GCanvas::diff");
    return diff(*image, diffPixelColor);
}

// Stamps the object's present look into the pixels. The object is not added to the compound, so
// changing it later does not alter what was stamped.
void GCanvas::draw(GObject* gobj) {
    require::nonNull(gobj, "GCanvas::draw");
    GThread::runOnQtGuiThread([this, gobj] {
        GRectangle painted;
        {
            CanvasWriteLock lock;
            prepareImageLocked();
            // The image is null when the widget has no width or no height, and QPainter cannot
            // paint on a null image. This return leaves the lambda, so the repaint below is
            // skipped too.
            if (_backgroundImage->isNull() || !gobj->isVisible()) {
                return;
            }
            QPainter painter(_backgroundImage);
            setPaintHints(&painter);
            gobj->draw(&painter);
            painter.end();
            // A stroke is centered on its outline and spills outside the bounds by half its width;
            // the extra half pixel leaves room for antialiased edges. A line width of 3 enlarges
            // the area by 2.
            painted = gobj->getBounds().enlargedBy((gobj->getLineWidth() + 1) / 2);
        }
        conditionalRepaintRegion(painted);
    });
}

bool GCanvas::equals(const GCanvas& other) const {
    return getSize() == other.getSize();
}

void GCanvas::fill(int rgb) {
    fillRegion(0, 0, getWidth(), getHeight(), rgb);
}

void GCanvas::fill(const std::string& rgb) {
    fill(GColor::convertColorToRGB(rgb));
}

void GCanvas::fillRegion(double x, double y, double width, double height, int rgb) {
    const double canvasWidth = getWidth();
    const double canvasHeight = getHeight();
    checkBounds("GCanvas::fillRegion", x, y, canvasWidth, canvasHeight);
    // The last pixel covered is x + width - 1: x 10 with width 5 ends at 14. Both corners are
    // checked before auto repaint is switched off, so an error raised here leaves that setting as
    // it was.
    checkBounds("GCanvas::fillRegion", x + width - 1, y + height - 1, canvasWidth, canvasHeight);
    const bool wasAutoRepaint = isAutoRepaint();
    setAutoRepaint(false);
    GThread::runOnQtGuiThread([this, x, y, width, height, rgb] {
        CanvasWriteLock lock;
        prepareImageLocked();
        const int argb = opaque(rgb);
        // Compared as doubles: a fractional region covers every pixel it touches.
        for (int r = static_cast<int>(y); r < y + height; r++) {
            // With x 1.5 and width 2 the loop starts at column 1 and runs while c < 3.5, so it
            // fills columns 1, 2 and 3. A row or column past the image is dropped by
            // storePixelLocked.
            for (int c = static_cast<int>(x); c < x + width; c++) {
                storePixelLocked(c, r, argb);
            }
        }
    });
    // The caller's setting is put back before the repaint request, since a conditional repaint
    // depends on it.
    setAutoRepaint(wasAutoRepaint);
    conditionalRepaint();
}

void GCanvas::fillRegion(double x, double y, double width, double height, const std::string& rgb) {
    fillRegion(x, y, width, height, GColor::convertColorToRGB(rgb));
}

// The objects become pixels and leave the compound under one hold of the lock.
void GCanvas::flatten() {
    GThread::runOnQtGuiThread([this] {
        bool removed = false;
        {
            CanvasWriteLock lock;
            prepareImageLocked();
            if (!_backgroundImage->isNull()) {
                QPainter painter(_backgroundImage);
                setPaintHints(&painter);
                // Painting has to come before releaseAllLocked below, which empties the compound;
                // the other way round there would be nothing left to turn into pixels.
                _gcompound.draw(&painter);
                painter.end();
            }
            removed = _gcompound.releaseAllLocked();
        }
        // Asked for outside the inner block, once the write lock is released, because painting
        // takes the same lock.
        if (removed) {
            _gcompound.conditionalRepaint();
        }
    });
}

void GCanvas::fromGrid(const Grid<int>& grid) {
    // Columns give the width and rows the height. The resize comes before writeGrid so that the
    // image is prepared at the new size; otherwise cells beyond the old image would be dropped.
    setSize(grid.numCols(), grid.numRows());
    const bool wasAutoRepaint = isAutoRepaint();
    setAutoRepaint(false);
    writeGrid(grid, GColor::fixAlpha);
    if (wasAutoRepaint) {
        setAutoRepaint(true);
        conditionalRepaint();
    }
}

int GCanvas::getPixel(double x, double y) const {
    const QSize size = widgetSize();
    checkBounds("GCanvas::getPixel", x, y, size.width(), size.height());
    // Must come before the read lock: making the image takes the write lock on the GUI thread,
    // which could not get it while this thread held the lock shared.
    ensureBackgroundImageConstHack();
    CanvasReadLock lock;
    // Fractions are cut off, so (3.9, 0.2) reads pixel (3, 0). The mask removes alpha: 0xFF102030
    // is returned as 0x102030.
    return pixelLocked(static_cast<int>(x), static_cast<int>(y)) & COLOR_BITS;
}

// Keeps alpha in the top byte, so a pixel with alpha of 128 or more comes back as a negative int;
// opaque black is -16777216.
int GCanvas::getPixelARGB(double x, double y) const {
    const QSize size = widgetSize();
    checkBounds("GCanvas::getPixelARGB", x, y, size.width(), size.height());
    ensureBackgroundImageConstHack();
    CanvasReadLock lock;
    return pixelLocked(static_cast<int>(x), static_cast<int>(y));
}

Grid<int> GCanvas::getPixels() const {
    Grid<int> grid;
    toGrid(grid);
    for (int& pixel : grid) {
        // Alters just the local copy; the canvas keeps its alpha values.
        pixel &= COLOR_BITS;
    }
    return grid;
}

Grid<int> GCanvas::getPixelsARGB() const {
    return toGrid();
}

void GCanvas::load(const std::string& filename) {
    if (!fileExists(filename)) {
        error("GCanvas::load: file not found: " + filename);
    }
    bool loaded = false;
    GThread::runOnQtGuiThread([this, &filename, &loaded] {
        QImageReader reader(QString::fromStdString(filename));
        loaded = installLoadedImage(reader.read());
        // The name is recorded only after a successful decode, so a failed load leaves both the
        // old image and the old name in place.
        if (loaded) {
            _filename = filename;
        }
    });
    // Tested after the GUI thread's work has returned, so the error is raised on the thread that
    // called load.
    if (!loaded) {
        error("GCanvas::load: failed to load from " + filename);
    }
}

// Consumes the stream to its end on the calling thread, then decodes on the GUI thread. Unlike
// load, it reports undecodable data by returning false, and it leaves the stored file name
// unchanged.
bool GCanvas::loadFromStream(std::istream& input) {
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(input)),
                            std::istreambuf_iterator<char>());
    bool loaded = false;
    GThread::runOnQtGuiThread([this, &bytes, &loaded] {
        loaded = installLoadedImage(
            QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())));
    });
    return loaded;
}

// The decoded image replaces the old one only once it decoded; the size follows
// after the lock is let go, as a resize repaints.
bool GCanvas::installLoadedImage(const QImage& loaded) {
    if (loaded.isNull()) {
        return false;
    }
    // The format matters: pixelLocked and storePixelLocked treat each scan line as an array of
    // 32-bit QRgb values, which would misread other layouts.
    QImage* image = new QImage(loaded.convertToFormat(QImage::Format_ARGB32));
    {
        CanvasWriteLock lock;
        installImageLocked(image);
    }
    // With the image already installed, a notifyOfResize for this size finds that it fits and
    // returns, instead of remaking the image and copying it.
    setSize(image->width(), image->height());
    conditionalRepaint();
    return true;
}

void GCanvas::save(const std::string& filename) {
    // Makes sure that an image exists before the lambda uses the pointer, and does so before the
    // read lock is taken there.
    ensureBackgroundImage();
    bool saved = false;
    GThread::runOnQtGuiThread([this, &filename, &saved] {
        CanvasReadLock lock;
        const QString name = QString::fromStdString(filename);
        if (_gcompound.isEmpty()) {
            saved = _backgroundImage->save(name);
            return;
        }
        // Objects are painted onto a copy, so that saving does not turn them into canvas pixels as
        // flatten does.
        QImage copy = _backgroundImage->copy(QRect(QPoint(0, 0), widgetSize()));
        QPainter painter(&copy);
        setPaintHints(&painter);
        _gcompound.draw(&painter);
        painter.end();
        saved = copy.save(name);
    });
    if (!saved) {
        error("GCanvas::save: failed to save to " + filename);
    }
    _filename = filename;
}

void GCanvas::setPixel(double x, double y, int rgb) {
    requirePixelPosition(x, y, "GCanvas::setPixel");
    writePixel(x, y, GColor::fixAlpha(rgb));
}

void GCanvas::setPixel(double x, double y, int r, int g, int b) {
    requirePixelPosition(x, y, "GCanvas::setPixel");
    // Three components carry no alpha, so the pixel is made fully opaque.
    writePixel(x, y, opaque(GColor::convertRGBToRGB(r, g, b)));
}

void GCanvas::setPixelARGB(double x, double y, int argb) {
    requirePixelPosition(x, y, "GCanvas::setPixelARGB");
    // Stored unchanged, alpha included: 0x00FF0000 gives a fully transparent pixel, not a red one.
    writePixel(x, y, argb);
}

void GCanvas::setPixelARGB(double x, double y, int a, int r, int g, int b) {
    requirePixelPosition(x, y, "GCanvas::setPixelARGB");
    writePixel(x, y, GColor::convertARGBToARGB(a, r, g, b));
}

// The grid must match the widget's size exactly, whereas fromGrid resizes the canvas to the grid.
// Alpha in the cells is ignored and every pixel becomes opaque.
void GCanvas::setPixels(const Grid<int>& pixels) {
    ensureBackgroundImage();
    requireGridSize(pixels);
    writeGrid(pixels, opaque);
    conditionalRepaint();
}

void GCanvas::setPixelsARGB(const Grid<int>& pixelsARGB) {
    ensureBackgroundImage();
    requireGridSize(pixelsARGB);
    writeGrid(pixelsARGB, asGiven);
    conditionalRepaint();
}

GImage* GCanvas::toGImage() const {
    ensureBackgroundImageConstHack();
    CanvasReadLock lock;
    // The flag is set under the same hold of the lock that reads the pointer, so no thread can
    // replace and free the image in between. It is atomic because several readers may set it at
    // once.
    _backgroundImageShared = true;
    return new GImage(_backgroundImage);
}

Grid<int> GCanvas::toGrid() const {
    Grid<int> grid;
    toGrid(grid);
    return grid;
}

void GCanvas::toGrid(Grid<int>& grid) const {
    const QSize size = preparedImageSize();
    const int width = size.width();
    const int height = size.height();
    // Any former size of the caller's grid is replaced, with rows as the first index: the pixel at
    // (x, y) lands in grid[y][x], alpha included.
    grid.resize(height, width);
    CanvasReadLock lock;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            grid[y][x] = pixelLocked(x, y);
        }
    }
}

int GCanvas::createArgbPixel(int alpha, int red, int green, int blue) {
    for (int component : {alpha, red, green, blue}) {
        if (component < 0 || component > 255) {
            error("ARGB values must be between 0-255");
        }
    }
    // Alpha is shifted as unsigned because 255 << 24 does not fit in a signed int. Shifts bind
    // tighter than |, so (255, 1, 2, 3) gives 0xFF010203.
    return static_cast<int>(static_cast<unsigned>(alpha) << 24 | red << 16 | green << 8 | blue);
}

int GCanvas::createRgbPixel(int red, int green, int blue) {
    for (int component : {red, green, blue}) {
        if (component < 0 || component > 255) {
            error("RGB values must be between 0-255");
        }
    }
    // The alpha byte stays 0: (255, 128, 0) gives 0x00FF8000.
    return red << 16 | green << 8 | blue;
}

int GCanvas::getAlpha(int argb) {
    // The unsigned shift brings in zeros; a signed one would copy the sign bit and turn 0xFF000000
    // into -1 instead of 255.
    return static_cast<int>(static_cast<unsigned>(argb) >> 24);
}

int GCanvas::getBlue(int rgb) {
    return rgb & 0xFF;
}

int GCanvas::getGreen(int rgb) {
    // The shift happens before the mask: 0x112233 becomes 0x1122, then 0x22.
    return rgb >> 8 & 0xFF;
}

int GCanvas::getRed(int rgb) {
    return rgb >> 16 & 0xFF;
}

void GCanvas::getRedGreenBlue(int rgb, int& red, int& green, int& blue) {
    red = getRed(rgb);
    green = getGreen(rgb);
    blue = getBlue(rgb);
}

// The size is read before the lock is taken, as reading it may wait for the GUI thread.
void GCanvas::ensureBackgroundImage() {
    const QSize size = widgetSize();
    {
        CanvasReadLock lock;
        // The usual case ends here under the shared lock, without a trip to the GUI thread.
        // prepareImageLocked repeats the test, since size or image may change between the two
        // locks.
        if (imageFits(size)) {
            return;
        }
    }
    GThread::runOnQtGuiThread([this] {
        CanvasWriteLock lock;
        prepareImageLocked();
    });
}

void GCanvas::ensureBackgroundImageConstHack() const {
    // Const queries may be the first to need the image, so it is created on demand even for them.
    const_cast<GCanvas*>(this)->ensureBackgroundImage();
}

// Both before the lock is taken: each may wait for the GUI thread.
QSize GCanvas::preparedImageSize() const {
    ensureBackgroundImageConstHack();
    return widgetSize();
}

void GCanvas::notifyOfResize(double /*width*/, double /*height*/) {
    {
        CanvasWriteLock lock;
        // Without an image there is nothing to resize; it is made when first needed. Calling
        // widgetSize under the lock is allowed only on the GUI thread, so this method must run
        // there.
        if (!_backgroundImage || imageFits(widgetSize())) {
            return;
        }
        prepareImageLocked();
    }
    conditionalRepaint();
}

bool GCanvas::imageFits(const QSize& size) const {
    return _backgroundImage && _backgroundImage->size() == size;
}

// Makes the image, or remakes it at the widget's size (a hidden widget gets its
// resize event only when shown): old pixels stay at the top left, the rest
// takes the background.
void GCanvas::prepareImageLocked() {
    const QSize size = widgetSize();
    if (imageFits(size)) {
        return;
    }
    QImage* image = new QImage(size, QImage::Format_ARGB32);
    fillImageLocked(image);
    if (_backgroundImage && !_backgroundImage->isNull() && !image->isNull()) {
        QPainter painter(image);
        // Source mode copies old pixels with their alpha; the default mode would blend translucent
        // ones with the new background. Going from 10x10 to 15x8 keeps ten columns and eight rows,
        // and the five added columns show the background.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *_backgroundImage);
        painter.end();
    }
    installImageLocked(image);
}

// Takes ownership of the new image and gives up the old one. The exchange also resets the flag,
// because the new image has not yet been handed to a GImage. On the first call the old pointer is
// null, and deleting that does nothing.
void GCanvas::installImageLocked(QImage* image) {
    QImage* old = _backgroundImage;
    _backgroundImage = image;
    if (_backgroundImageShared.exchange(false)) {
        retainForever(old);
    } else {
        delete old;
    }
}

// Without a background text the image starts transparent rather than unset.
void GCanvas::fillImageLocked(QImage* image) const {
    image->fill(getBackground().empty() ? 0u : static_cast<uint>(backgroundFill()));
}

// Where the widget is larger than the image (its resize still on the way), the
// background shows.
int GCanvas::pixelLocked(int x, int y) const {
    const QImage* image = _backgroundImage;
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
        return backgroundFill();
    }
    // constScanLine does not detach the image's shared data, so reading never triggers a deep
    // copy.
    return static_cast<int>(reinterpret_cast<const QRgb*>(image->constScanLine(y))[x]);
}

void GCanvas::storePixelLocked(int x, int y, int argb) {
    QImage* image = _backgroundImage;
    // Writes off the image are dropped silently; fillRegion and writeGrid rely on this instead of
    // clipping their loops.
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
        return;
    }
    reinterpret_cast<QRgb*>(image->scanLine(y))[x] = static_cast<QRgb>(argb);
}

// On the calling thread: only making or remaking the image goes to the GUI thread.
void GCanvas::writePixel(double x, double y, int argb) {
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // Has to precede the write lock, as it takes the lock itself and may wait for the GUI thread.
    ensureBackgroundImage();
    {
        CanvasWriteLock lock;
        storePixelLocked(px, py, argb);
    }
    conditionalRepaintRegion(px, py, 1, 1);
}

// Cells beyond the image are dropped, and pixels beyond the grid keep their values. No repaint is
// requested here; callers do that once the lock is free.
void GCanvas::writeGrid(const Grid<int>& grid, int (*convert)(int)) {
    GThread::runOnQtGuiThread([this, &grid, convert] {
        CanvasWriteLock lock;
        prepareImageLocked();
        for (int y = 0; y < grid.numRows(); y++) {
            for (int x = 0; x < grid.numCols(); x++) {
                storePixelLocked(x, y, convert(grid[y][x]));
            }
        }
    });
}

int GCanvas::backgroundFill() const {
    const int value = getBackgroundInt();
    // A background text without alpha means a solid color, so 0xFFFFFF becomes 0xFFFFFFFF; one
    // with alpha keeps its own value.
    return GColor::hasAlpha(getBackground()) ? value : opaque(value);
}

// A position inside passes without building the check's texts, which cost more than the write.
void GCanvas::requirePixelPosition(double x, double y, const char* caller) const {
    const QSize size = widgetSize();
    const double maxX = size.width() - 1.0;
    const double maxY = size.height() - 1.0;
    // On a canvas 200 wide the largest accepted x is 199, so 199.5 goes on to the full check, as
    // does NaN, which fails every comparison.
    if (x >= 0 && y >= 0 && x <= maxX && y <= maxY) {
        return;
    }
    require::inRange2D(x, y, maxX, maxY, caller, "x", "y");
}

void GCanvas::requireGridSize(const Grid<int>& grid) const {
    if (QSize(grid.numCols(), grid.numRows()) != widgetSize()) {
        error("GCanvas::setPixels: wrong size");
    }
}
