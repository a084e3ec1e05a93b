/*
 * Writes pixels, fills, grids, shapes and image files to a GCanvas and reads the outcome back
 * through its getters, or through QImage once it is saved. Expected values are exact 32-bit pixels
 * with alpha in the top byte, so each way of writing is pinned down by whether it keeps, drops or
 * replaces alpha. Calls expected to fail run inside messageOf, which hands back the error text for
 * comparison. The file tests share a fixture that supplies a folder. Anti-aliasing is a static
 * setting of GObject, so tests that switch it off switch it on again at the end.
 */
#include "graphics/gcanvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "collections/errormessage.h"
#include "graphics/gcolor.h"
#include "graphics/gimage.h"
#include "graphics/gshapes.h"
#include "graphics/guitesting.h"
#include "support/tempfolder.h"

namespace {

// Literals with the top bit set, such as 0xFF123456, do not fit in an int and are therefore
// unsigned. The cast keeps the bits, so 0xFFFFFFFF becomes -1, and expected values compare as int
// with int.
int argb(unsigned value) {
    return static_cast<int>(value);
}

// A fresh folder for image files.
class CanvasFileTest : public TempFolderTest {
protected:
    // The fill value is a raw ARGB pixel including its alpha byte, and QImage picks the file
    // format from the extension in the name. A failed save is recorded but the path is still
    // returned, so the caller's load then fails too.
    std::string writeImage(const std::string& name, int width, int height, unsigned fill) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(fill);
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
};

// Whether a widget with this object name still exists, asked on the GUI thread.
bool widgetExists(const std::string& objectName) {
    // The lambda writes to this local by reference, which relies on onGui returning only after the
    // lambda has run.
    bool found = false;
    onGui([&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            found = found || widget->objectName().toStdString() == objectName;
        }
    });
    return found;
}

} // namespace

TEST(CanvasPixelsTest, NewWhiteCanvas) {
    GCanvas canvas(10, 8, 0xFFFFFF);
    // The four corners and one inner pixel: at 10 by 8 the last column is 9 and the last row is 7.
    // The same pixel reads 0xFFFFFF without alpha and 0xFFFFFFFF with it.
    for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {0, 7}, {9, 7}, {4, 4}}) {
        EXPECT_EQ(canvas.getPixel(x, y), 0xFFFFFF);
        EXPECT_EQ(canvas.getPixelARGB(x, y), argb(0xFFFFFFFF));
    }
}

TEST(CanvasPixelsTest, WrittenValues) {
    GCanvas canvas(10, 10, 0xFFFFFF);
    struct Case {
        const char* what;
        std::function<void(double, double)> write;
        int expectedARGB;
    };
    // In the single-int setPixel a zero alpha byte means "no alpha given", so 0x123456 is stored
    // as 0xFF123456, while the value 0 is the exception and stays fully transparent. Opaque black
    // therefore needs the component form. setPixelARGB changes nothing, so 0x00123456 keeps its
    // zero alpha.
    const std::vector<Case> cases = {
        {"rgb 0 stays transparent", [&](double x, double y) { canvas.setPixel(x, y, 0); }, 0},
        {"rgb components are opaque", [&](double x, double y) { canvas.setPixel(x, y, 0, 0, 0); },
         argb(0xFF000000)},
        {"rgb gets alpha", [&](double x, double y) { canvas.setPixel(x, y, 0x123456); },
         argb(0xFF123456)},
        {"rgb with alpha keeps it",
         [&](double x, double y) { canvas.setPixel(x, y, argb(0x80123456)); }, argb(0x80123456)},
        {"color text", [&](double x, double y) { canvas.setPixel(x, y, "red"); }, argb(0xFFFF0000)},
        {"argb as given", [&](double x, double y) { canvas.setPixelARGB(x, y, 0x00123456); },
         0x00123456},
        {"argb components", [&](double x, double y) { canvas.setPixelARGB(x, y, 0x40, 1, 2, 3); },
         0x40010203},
        {"drawPixel in the current color",
         [&](double x, double y) {
             canvas.setColor("blue");
             canvas.drawPixel(x, y);
         },
         argb(0xFF0000FF)},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fractions are cut off, not rounded: for x = 2 the write goes to (2.7, 3.2) and must land
        // on (2, 3), where rounding would hit column 3. Each case gets its own column, so none
        // overwrites another, and the canvas must stay at least as wide as the list is long.
        c.write(x + 0.7, 3.2);
        EXPECT_EQ(canvas.getPixelARGB(x, 3), c.expectedARGB);
        EXPECT_EQ(canvas.getPixel(x, 3), c.expectedARGB & 0xFFFFFF);
        x++;
    }
}

TEST(CanvasPixelsTest, RangeChecks) {
    GCanvas canvas(10, 5, 0xFFFFFF);
    // The message gives the inclusive bounds, width - 1 and height - 1, so x = 10 on a canvas 10
    // wide is the first bad column. The setters name the coordinate at fault, whereas getPixel
    // says "value".
    EXPECT_EQ(messageOf([&] { canvas.setPixel(10, 0, 0); }),
              "GCanvas::setPixel:  x must be between (0.000000,0.000000)-(9.000000,4.000000) "
              "inclusive but was (10.000000,0.000000)");
    EXPECT_EQ(messageOf([&] { canvas.setPixel(0, 5, 1, 2, 3); }),
              "GCanvas::setPixel:  y must be between (0.000000,0.000000)-(9.000000,4.000000) "
              "inclusive but was (0.000000,5.000000)");
    EXPECT_EQ(messageOf([&] { canvas.setPixelARGB(-1, 0, 0); }),
              "GCanvas::setPixelARGB:  x must be between (0.000000,0.000000)-(9.000000,4.000000) "
              "inclusive but was (-1.000000,0.000000)");
    EXPECT_EQ(messageOf([&] { canvas.getPixel(0, 5); }),
              "GCanvas::getPixel:  value must be between (0.000000,0.000000)-(9.000000,4.000000) "
              "inclusive but was (0.000000,5.000000)");
    EXPECT_EQ(messageOf([&] { canvas.getPixelARGB(12, 0); }).substr(0, 24),
              "GCanvas::getPixelARGB:  ");
    // The bottom right pixel is the largest valid position and must still be accepted.
    EXPECT_EQ(messageOf([&] { canvas.setPixel(9, 4, 0x00FF00); }), PASSED);
    EXPECT_EQ(canvas.getPixel(9, 4), 0x00FF00);
}

TEST(CanvasPixelsTest, FillsAreOpaqueAndCoverWhatTheyTouch) {
    GCanvas canvas(6, 6, 0xFFFFFF);
    // fill forces full alpha: 0x80FF0000 is stored as 0xFFFF0000.
    canvas.fill(argb(0x80FF0000));
    EXPECT_EQ(canvas.getPixelARGB(5, 5), argb(0xFFFF0000));
    canvas.fill("blue");
    EXPECT_EQ(canvas.getPixel(0, 0), 0x0000FF);

    // The region spans 0.5 to 1.5 on both axes, so it touches columns and rows 0 and 1 and colors
    // all four pixels completely. Pixel (2, 2) is outside and stays blue.
    canvas.fillRegion(0.5, 0.5, 1, 1, 0x00FF00);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(canvas.getPixelARGB(x, y), argb(0xFF00FF00)) << x << "," << y;
    }
    EXPECT_EQ(canvas.getPixel(2, 2), 0x0000FF);
    // With whole numbers nothing spills over: x = 2 and width 2 cover columns 2 and 3 only.
    canvas.fillRegion(2, 2, 2, 1, "red");
    EXPECT_EQ(canvas.getPixel(3, 2), 0xFF0000);
    EXPECT_EQ(canvas.getPixel(4, 2), 0x0000FF);

    // The far corner is checked as start + size - 1, here 0 + 7 - 1 = 6, which is past the last
    // column 5.
    EXPECT_EQ(messageOf([&] { canvas.fillRegion(0, 0, 7, 1, 0); }),
              "GCanvas::fillRegion:  value must be between (0.000000,0.000000)-(5.000000,5.000000)"
              " inclusive but was (6.000000,0.000000)");
    // A canvas without columns has no pixel to fill, so fill raises an error rather than doing
    // nothing. The error carries the name of fillRegion, through which fill does its work.
    canvas.setSize(0, 6);
    EXPECT_EQ(messageOf([&] { canvas.fill(0xFF0000); }).substr(0, 22), "GCanvas::fillRegion:  ");
}

TEST(CanvasPixelsTest, BackgroundFillAndRefill) {
    // A background given as text keeps its alpha, both when the pixels are cleared and when
    // growing the canvas adds new columns.
    GCanvas translucent(4, 4, "#80112233");
    translucent.clearPixels();
    EXPECT_EQ(translucent.getPixelARGB(0, 0), argb(0x80112233));
    translucent.setSize(6, 4);
    EXPECT_EQ(translucent.getPixelARGB(5, 0), argb(0x80112233));

    GCanvas plain(4, 4, 0xFFFFFF);
    plain.setPixel(1, 1, 0xFF0000);
    // Setting the background repaints every pixel at once, so the red pixel is lost without any
    // call to clear.
    plain.setBackground(0x00FF00);
    EXPECT_EQ(plain.getPixelARGB(1, 1), argb(0xFF00FF00));
    plain.setPixel(1, 1, 0xFF0000);
    plain.clear();
    EXPECT_EQ(plain.getPixelARGB(1, 1), argb(0xFF00FF00));
}

TEST(CanvasPixelsTest, ResizeKeepsTopLeftHiddenOrShown) {
    // Runs the same steps on a hidden and on a shown widget, since both must give the same pixels
    // after a resize.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        GCanvas canvas(4, 3, 0xFFFFFF);
        if (shown) {
            showWidget(canvas.getWidget());
        }
        canvas.setPixelARGB(3, 2, 0x40123456);
        canvas.setBackground(0x0000FF);
        // setBackground has just wiped the first write of this pixel, so it is written again to
        // have something for the resize to keep.
        canvas.setPixelARGB(3, 2, 0x40123456);
        canvas.resize(6, 5);
        EXPECT_EQ(canvas.getPixelARGB(3, 2), 0x40123456);
        EXPECT_EQ(canvas.getPixelARGB(5, 4), argb(0xFF0000FF));
        EXPECT_EQ(canvas.getPixels().numCols(), 6);
        // Shrinking to 2 by 2 cuts off (3, 2) for good: growing again below shows the background
        // there, not the old pixel.
        canvas.setSize(2, 2);
        EXPECT_EQ(canvas.getPixelARGB(1, 1), argb(0xFF0000FF));
        EXPECT_EQ(canvas.getPixelsARGB().numRows(), 2);
        canvas.setSize(5, 4);
        EXPECT_EQ(canvas.getPixelARGB(3, 2), argb(0xFF0000FF));
    }
}

TEST(CanvasPixelsTest, WholeGrids) {
    GCanvas canvas(3, 2, 0xFFFFFF);
    // Grid takes rows before columns, so a canvas 3 wide and 2 high needs a 2 by 3 grid, and this
    // one is a column short. Both setters report the error under the name setPixels.
    Grid<int> narrow(2, 2);
    EXPECT_EQ(messageOf([&] { canvas.setPixels(narrow); }), "GCanvas::setPixels: wrong size");
    EXPECT_EQ(messageOf([&] { canvas.setPixelsARGB(narrow); }), "GCanvas::setPixels: wrong size");

    Grid<int> grid(2, 3);
    grid[0][0] = 0x000000;
    // Grids are indexed [row][column] and pixels (x, y), so this cell is pixel (2, 0).
    grid[0][2] = argb(0x80ABCDEF);
    grid[1][1] = 0x123456;
    // setPixels makes every cell opaque, whatever its alpha: 0 becomes 0xFF000000, unlike in
    // setPixel, and 0x80ABCDEF becomes 0xFFABCDEF. setPixelsARGB below stores the cells as they
    // are.
    canvas.setPixels(grid);
    EXPECT_EQ(canvas.getPixelARGB(0, 0), argb(0xFF000000));
    EXPECT_EQ(canvas.getPixelARGB(2, 0), argb(0xFFABCDEF));
    EXPECT_EQ(canvas.getPixelARGB(1, 1), argb(0xFF123456));
    canvas.setPixelsARGB(grid);
    EXPECT_EQ(canvas.getPixelARGB(0, 0), 0);
    EXPECT_EQ(canvas.getPixelARGB(2, 0), argb(0x80ABCDEF));
    EXPECT_EQ(canvas.getPixels()[0][2], 0xABCDEF);
    EXPECT_EQ(canvas.getPixelsARGB()[0][2], argb(0x80ABCDEF));

    // The wrong size is deliberate: toGrid must resize the target to the canvas, here from 7 by 9
    // to 2 by 3.
    Grid<int> other(7, 9);
    canvas.toGrid(other);
    EXPECT_EQ(other.numRows(), 2);
    EXPECT_EQ(other.numCols(), 3);
    EXPECT_EQ(other[1][1], 0x123456);
    EXPECT_EQ(canvas.toGrid()[0][2], argb(0x80ABCDEF));

    GCanvas fromGrid;
    // fromGrid takes its size from the grid and treats alpha as the single-int setPixel does: 0
    // stays transparent, 0x123456 becomes opaque and 0x80ABCDEF keeps its alpha.
    fromGrid.fromGrid(grid);
    EXPECT_EQ(fromGrid.getSize(), GDimension(3, 2));
    EXPECT_EQ(fromGrid.getPixelARGB(0, 0), 0);
    EXPECT_EQ(fromGrid.getPixelARGB(1, 1), argb(0xFF123456));
    EXPECT_EQ(fromGrid.getPixelARGB(2, 0), argb(0x80ABCDEF));
    EXPECT_TRUE(fromGrid.isAutoRepaint());
}

TEST(CanvasPixelsTest, CountingDifferences) {
    GCanvas first(10, 10, 0xFFFFFF);
    GCanvas second(10, 10, 0xFFFFFF);
    EXPECT_EQ(first.countDiffPixels(second), 0);
    second.setPixel(0, 0, 0x000001);
    second.setPixel(9, 9, 0xFF0000);
    second.setPixel(5, 5, 0x00FF00);
    // This pixel differs from white in alpha alone, which the comparison ignores, so the count is
    // 3 and not 4.
    first.setPixelARGB(4, 4, 0x00FFFFFF);
    EXPECT_EQ(first.countDiffPixels(second), 3);
    // The region covers columns and rows 0 to 4, so (0, 0) counts and (5, 5) falls just outside.
    // Regions reaching past the canvas, as in the next two checks, raise no error.
    EXPECT_EQ(first.countDiffPixels(&second, 0, 0, 5, 5), 1);
    EXPECT_EQ(first.countDiffPixels(first, 0, 0, 20, 20), 0);
    EXPECT_EQ(first.countDiffPixels(second, -5, -5, 0, 0), 0);

    GCanvas wider(12, 10, 0xFFFFFF);
    GCanvas narrower(10, 10, 0xFFFFFF);
    // Pixels that only one canvas has count as different: 2 extra columns times 10 rows give 20,
    // whichever side is wider.
    EXPECT_EQ(narrower.countDiffPixels(wider), 20);
    EXPECT_EQ(wider.countDiffPixels(narrower), 20);
    EXPECT_EQ(narrower.countDiffPixels(wider, 0, 0, 12, 10), 20);

    const GCanvas* none = nullptr;
    EXPECT_EQ(messageOf([&] { first.countDiffPixels(none); }),
              "GCanvas::countDiffPixels:  value must be non-null");
    EXPECT_EQ(messageOf([&] { first.diff(none, 0); }), "GCanvas::diff:  value must be non-null");
}

TEST(CanvasPixelsTest, DiffCanvas) {
    GCanvas mine(10, 10, 0x00FF00);
    GCanvas theirs(12, 10, 0x00FF00);
    mine.setPixel(2, 3, 0xFF0000);
    // diff returns a new canvas that the caller must delete. It is as large as the larger canvas,
    // keeps the color of equal pixels and paints the rest in the given color, including columns 10
    // and 11, which only one side has.
    std::unique_ptr<GCanvas> diff(mine.diff(theirs, 0x0000FF));
    EXPECT_EQ(diff->getSize(), GDimension(12, 10));
    EXPECT_EQ(diff->getPixelARGB(2, 3), argb(0xFF0000FF));
    EXPECT_EQ(diff->getPixelARGB(0, 0), argb(0xFF00FF00));
    EXPECT_EQ(diff->getPixelARGB(10, 0), argb(0xFF0000FF));
    EXPECT_EQ(diff->getPixelARGB(11, 9), argb(0xFF0000FF));
    EXPECT_EQ(diff->getBackground(), "#00000000");
    // equals looks at the size and not at the pixels: a green canvas with a red dot equals a white
    // one of the same size. Use countDiffPixels to compare contents.
    EXPECT_TRUE(mine.equals(GCanvas(10, 10, 0xFFFFFF)));
    EXPECT_FALSE(mine.equals(theirs));
}

TEST(CanvasPixelsTest, StampingAndFlattening) {
    // With smoothing on, edge pixels could be blends, and the exact color checks below would fail.
    GObject::setAntiAliasing(false);
    GCanvas canvas(20, 20, 0xFFFFFF);
    EXPECT_EQ(messageOf([&] { canvas.draw(static_cast<GObject*>(nullptr)); }),
              "GCanvas::draw:  value must be non-null");
    canvas.setColor("red");
    canvas.drawRect(2, 2, 10, 10);
    // drawRect draws only the outline, so the left edge at x = 2 is red while (6, 6) inside stays
    // white.
    EXPECT_EQ(canvas.getPixel(2, 6), 0xFF0000);
    EXPECT_EQ(canvas.getPixel(6, 6), 0xFFFFFF);
    canvas.setFillColor("blue");
    canvas.fillRect(2, 2, 10, 10);
    EXPECT_EQ(canvas.getPixel(6, 6), 0x0000FF);
    // Shapes drawn this way go straight into the pixels and never become elements of the canvas.
    EXPECT_EQ(canvas.getElementCount(), 0);

    GRect hidden(0, 0, 20, 20);
    hidden.setFilled(true);
    hidden.setVisible(false);
    canvas.draw(&hidden);
    EXPECT_EQ(canvas.getPixel(15, 15), 0xFFFFFF);

    GRect live(14, 14, 4, 4);
    live.setFilled(true);
    live.setFillColor("green");
    live.setColor("green");
    canvas.add(live);
    // An added object is kept apart from the pixels, so getPixel still sees white under it.
    // flatten draws it into the pixels and empties the element list.
    EXPECT_EQ(canvas.getPixel(15, 15), 0xFFFFFF);
    canvas.flatten();
    EXPECT_EQ(canvas.getElementCount(), 0);
    EXPECT_EQ(canvas.getPixel(15, 15), GColor::convertColorToRGB("green"));
    GObject::setAntiAliasing(true);
}

TEST(CanvasPixelsTest, GImageSharesThePixels) {
    std::unique_ptr<GImage> image;
    {
        GCanvas canvas(5, 5, 0xFFFFFF);
        image.reset(canvas.toGImage());
        EXPECT_EQ(image->getWidth(), 5);
        canvas.setPixel(1, 1, 0xFF0000);
        EXPECT_EQ(image->getPixel(1, 1), argb(0xFFFF0000));
        // Until here canvas and image use the same pixels. Resizing gives the canvas a new image,
        // so the green write no longer reaches the old one, which stays red.
        canvas.setSize(7, 7);
        canvas.setPixel(1, 1, 0x00FF00);
    }
    // The shared image outlives both its replacement and the canvas.
    EXPECT_EQ(image->getPixel(1, 1), argb(0xFFFF0000));
}

TEST(CanvasPixelsTest, PixelFunctions) {
    EXPECT_EQ(GCanvas::createArgbPixel(0x80, 1, 2, 3), argb(0x80010203));
    EXPECT_EQ(GCanvas::createArgbPixel(255, 255, 255, 255), argb(0xFFFFFFFF));
    EXPECT_EQ(GCanvas::createRgbPixel(1, 2, 3), 0x010203);
    EXPECT_EQ(messageOf([] { GCanvas::createArgbPixel(256, 0, 0, 0); }),
              "ARGB values must be between 0-255");
    EXPECT_EQ(messageOf([] { GCanvas::createRgbPixel(0, -1, 0); }),
              "RGB values must be between 0-255");
    // Four different bytes make any mix-up of channels visible. The top bit is set, so the int is
    // negative, and getAlpha must still return 0xF0 rather than a negative number.
    const int pixel = argb(0xF0A1B2C3);
    EXPECT_EQ(GCanvas::getAlpha(pixel), 0xF0);
    EXPECT_EQ(GCanvas::getRed(pixel), 0xA1);
    EXPECT_EQ(GCanvas::getGreen(pixel), 0xB2);
    EXPECT_EQ(GCanvas::getBlue(pixel), 0xC3);
    int r = 0, g = 0, b = 0;
    GCanvas::getRedGreenBlue(pixel, r, g, b);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0xA1, 0xB2, 0xC3}));
}

TEST_F(CanvasFileTest, SaveDrawsObjectsOverPixelsAndKeepsTheCanvas) {
    GObject::setAntiAliasing(false);
    GCanvas canvas(20, 10, 0xFFFFFF);
    canvas.setPixel(0, 0, 0x00FF00);
    GRect rect(10, 0, 10, 10);
    rect.setFilled(true);
    rect.setFillColor("red");
    rect.setColor("red");
    canvas.add(rect);
    const std::string path = folder + "/out.png";
    canvas.save(path);
    EXPECT_EQ(canvas.getFilename(), path);
    EXPECT_EQ(canvas.getElementCount(), 1);
    // The rectangle goes into the file only: it is still an element afterwards, and the canvas
    // pixel beneath it is still white.
    EXPECT_EQ(canvas.getPixel(15, 5), 0xFFFFFF);

    QImage saved(QString::fromStdString(path));
    EXPECT_EQ(saved.size(), QSize(20, 10));
    EXPECT_EQ(saved.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(saved.pixel(15, 5), 0xFFFF0000u);
    canvas.remove(rect);
    GObject::setAntiAliasing(true);

    // A save that fails must leave the file name of the last good save in place.
    EXPECT_EQ(messageOf([&] { canvas.save(folder + "/missing/out.png"); }),
              "GCanvas::save: failed to save to " + folder + "/missing/out.png");
    EXPECT_EQ(canvas.getFilename(), path);
}

TEST_F(CanvasFileTest, LoadTakesTheImageSize) {
    // Width and height differ from each other and from the canvas, so swapped or unchanged
    // dimensions would show.
    const std::string path = writeImage("in.png", 64, 32, 0xFF336699);
    GCanvas canvas(10, 10, 0xFFFFFF);
    // Shown, the new size reaches the widget as a resize event during the load.
    showWidget(canvas.getWidget());
    canvas.load(path);
    EXPECT_EQ(canvas.getSize(), GDimension(64, 32));
    EXPECT_EQ(canvas.getFilename(), path);
    EXPECT_EQ(canvas.getPixelARGB(63, 31), argb(0xFF336699));

    GCanvas fromFile(path);
    EXPECT_EQ(fromFile.getSize(), GDimension(64, 32));
    EXPECT_EQ(fromFile.countDiffPixels(canvas), 0);
}

TEST_F(CanvasFileTest, FailedLoadsKeepThePixels) {
    GCanvas canvas(4, 4, 0xFFFFFF);
    canvas.setPixel(1, 1, 0xFF0000);
    const std::string missing = folder + "/missing.png";
    EXPECT_EQ(messageOf([&] { canvas.load(missing); }),
              "GCanvas::load: file not found: " + missing);
    const std::string corrupt = folder + "/corrupt.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(corrupt) << "not an image at all";
    EXPECT_EQ(messageOf([&] { canvas.load(corrupt); }),
              "GCanvas::load: failed to load from " + corrupt);
    EXPECT_EQ(canvas.getSize(), GDimension(4, 4));
    EXPECT_EQ(canvas.getPixel(1, 1), 0xFF0000);
    EXPECT_EQ(canvas.getPixel(2, 2), 0xFFFFFF);
    EXPECT_EQ(canvas.getFilename(), "");
    std::ifstream garbage(corrupt);
    // Unlike load, the stream version reports unreadable data by returning false, and it leaves
    // the pixels alone as well.
    EXPECT_FALSE(canvas.loadFromStream(garbage));
    EXPECT_EQ(canvas.getPixel(1, 1), 0xFF0000);
}

TEST_F(CanvasFileTest, FailedConstructionLetsGoOfItsWidget) {
    const std::string missing = folder + "/missing.png";
    int nextId = 0;
    {
        GCanvas probe;
        // Ids are handed out in sequence, so the next canvas gets this one plus 1. Nothing else
        // may take an id before the failing constructor runs, since the widget is looked up by a
        // name built from that id.
        nextId = probe.getID() + 1;
    }
    EXPECT_EQ(messageOf([&] { GCanvas canvas(missing); }),
              "GCanvas::load: file not found: " + missing);
    const std::string name = "_Internal_QCanvas_" + std::to_string(nextId);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The widget may go away some time after the constructor has thrown, so this polls every 5 ms,
    // stops as soon as it is gone and gives up after 10 seconds.
    while (widgetExists(name) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(widgetExists(name));
}
