/*
 * Checks what the shared drawing calls do with colors, line settings, pixels and repaint requests.
 * One test surface implements the abstract calls by recording them, so a test sets some state,
 * makes a convenience call and reads which object, pixel or region arrived. Another forwards to a
 * recorder that it creates on demand, which shows that the state lives on the target and not on
 * the forwarder. The last test forwards to a real GCanvas and reads back painted pixels.
 */
#include "graphics/gdrawingsurface.h"

#include <gtest/gtest.h>

#include <QFont>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/gcanvas.h"
#include "graphics/gcolor.h"
#include "graphics/gfont.h"
#include "graphics/gshapes.h"

namespace {

// What a surface was asked to draw: the object as it was handed over.
struct Drawn {
    // Copied during the call rather than kept as a pointer, because the shape handed to draw may
    // no longer exist when the test looks at the record.
    std::string type;
    std::string color;
    std::string fillColor;
    bool filled;
    double lineWidth;
    GObject::LineStyle lineStyle;
    GRectangle bounds;
};

// A surface that keeps what it is asked to do instead of painting.
class RecordingSurface : public GDrawingSurface {
public:
    using GDrawingSurface::draw;
    using GDrawingSurface::repaintRegion;
    using GDrawingSurface::setPixel;
    using GDrawingSurface::setPixelARGB;

    void clear() override { cleared++; }
    void draw(GObject* gobj) override {
        drawn.push_back({gobj->getType(), gobj->getColor(), gobj->getFillColor(), gobj->isFilled(),
                         gobj->getLineWidth(), gobj->getLineStyle(), gobj->getBounds()});
    }
    void draw(QPainter* /*painter*/) override {}
    // Drops the alpha byte: a pixel stored as 0xFF123456 reads as 0x123456 here and in full
    // through getPixelARGB.
    int getPixel(double x, double y) const override { return getPixelARGB(x, y) & 0xFFFFFF; }
    int getPixelARGB(double x, double y) const override {
        // Coordinates lose their fraction here as in the setters, so a write at (1.7, 2.2) is
        // found at (1, 2). A pixel never written reads as 0.
        auto found = pixels.find({int(x), int(y)});
        return found == pixels.end() ? 0 : found->second;
    }
    Grid<int> getPixels() const override { return Grid<int>(); }
    Grid<int> getPixelsARGB() const override { return Grid<int>(); }
    void repaint() override { repaints.push_back(GRectangle(-1, -1, -1, -1)); }
    void repaintRegion(int x, int y, int width, int height) override {
        repaints.push_back(GRectangle(x, y, width, height));
    }
    void setPixel(double x, double y, int rgb) override { pixels[{int(x), int(y)}] = rgb; }
    void setPixelARGB(double x, double y, int argb) override {
        pixels[{int(x), int(y)}] = argb;
        argbWrites++;
    }
    void setPixels(const Grid<int>& /*grid*/) override {}
    void setPixelsARGB(const Grid<int>& /*grid*/) override {}

    using GDrawingSurface::_color;
    using GDrawingSurface::_colorInt;
    using GDrawingSurface::checkBounds;

    std::vector<Drawn> drawn;
    std::vector<GRectangle> repaints;
    std::map<std::pair<int, int>, int> pixels;
    int cleared = 0;
    int argbWrites = 0;
};

// Hands everything to a recording surface it makes on first need, as a window
// does with its canvas.
class ForwardingSurface : public GForwardDrawingSurface {
public:
    RecordingSurface* target() const { return _target.get(); }

    using GDrawingSurface::_color;
    using GDrawingSurface::_colorInt;

protected:
    void ensureForwardTarget() override {
        // Made once and then kept, since the base class is given the raw pointer and a new target
        // would lose the recorded state.
        if (!_target) {
            _target = std::make_unique<RecordingSurface>();
            setDrawingForwardTarget(_target.get());
        }
    }

private:
    std::unique_ptr<RecordingSurface> _target;
};

} // namespace

TEST(DrawingSurfaceTest, StartingState) {
    RecordingSurface surface;
    EXPECT_EQ(surface.getBackground(), "0xffffffff");
    // With all 32 bits set, a signed int is -1; this is the same value that the text form gives as
    // 0xffffffff.
    EXPECT_EQ(surface.getBackgroundInt(), -1);
    // Empty text is what tells an unset color from black, as both have the integer value 0.
    EXPECT_EQ(surface.getColor(), "");
    EXPECT_EQ(surface.getColorInt(), 0);
    EXPECT_EQ(surface.getFillColor(), "");
    EXPECT_EQ(surface.getFillColorInt(), 0);
    EXPECT_EQ(surface.getFont(), "");
    EXPECT_EQ(surface.getLineStyle(), GObject::LINE_SOLID);
    EXPECT_EQ(surface.getLineWidth(), 1.0);
    EXPECT_TRUE(surface.isAutoRepaint());
    EXPECT_TRUE(surface.isRepaintImmediately());
}

TEST(DrawingSurfaceTest, ColorSettersKeepTextAndValue) {
    RecordingSurface surface;
    // setColor changes the fill color as well, while setFillColor below leaves the main color at
    // red.
    surface.setColor("red");
    EXPECT_EQ(surface.getColor(), "red");
    EXPECT_EQ(surface.getFillColor(), "red");
    EXPECT_EQ(surface.getFillColorInt(), 0xFF0000);
    surface.setFillColor("blue");
    EXPECT_EQ(surface.getColor(), "red");
    EXPECT_EQ(surface.getFillColorInt(), 0x0000FF);
    // The text is kept as typed, but its value is looked up without regard to case.
    surface.setFillColor("RED");
    EXPECT_EQ(surface.getFillColor(), "RED");
    EXPECT_EQ(surface.getFillColorInt(), 0xFF0000);

    surface.setForeground(0x00FF00);
    EXPECT_EQ(surface.getForegroundInt(), 0x00FF00);
    EXPECT_EQ(surface.getColor(), GColor::convertRGBToColor(0x00FF00));
    EXPECT_EQ(surface.getFillColorInt(), 0x00FF00);

    surface.setBackground("#80FF0000");
    EXPECT_EQ(surface.getBackground(), "#80FF0000");
    surface.setFont(QFont("Serif", 12));
    EXPECT_EQ(surface.getFont(), GFont::toFontString(QFont("Serif", 12)));
}

TEST(DrawingSurfaceTest, ShapesGetTheDrawingState) {
    RecordingSurface surface;
    surface.setColor("blue");
    // Has to follow setColor, which also overwrites the fill color; in the other order the filled
    // shapes would report blue.
    surface.setFillColor("yellow");
    surface.setLineWidth(3);
    surface.setLineStyle(GObject::LINE_DASH);
    surface.drawRect(0, 0, 10, 10);
    surface.fillRect(GRectangle(1, 2, 3, 4));
    surface.drawOval(0, 0, 5, 5);
    surface.fillOval(0, 0, 5, 5);
    surface.drawArc(0, 0, 5, 5, 0, 90);
    surface.fillArc(0, 0, 5, 5, 0, 90);
    surface.drawPolygon({0.0, 0.0, 5.0, 0.0, 5.0, 5.0});
    surface.fillPolygon({GPoint(0, 0), GPoint(5, 0), GPoint(5, 5)});
    surface.drawLine(GPoint(0, 0), GPoint(4, 4));
    surface.drawString("text", 5, 20);

    const std::vector<std::pair<std::string, bool>> expected = {
        {"GRect", false}, {"GRect", true}, {"GOval", false},    {"GOval", true},
        {"GArc", false},  {"GArc", true},  {"GPolygon", false}, {"GPolygon", true},
        {"GLine", false}, {"GText", false}};
    // Fatal, because the loop indexes drawn by the size of expected and would run past its end if
    // a call had recorded nothing.
    ASSERT_EQ(surface.drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        const Drawn& drawn = surface.drawn[i];
        SCOPED_TRACE(drawn.type);
        EXPECT_EQ(drawn.type, expected[i].first);
        EXPECT_EQ(drawn.filled, expected[i].second);
        EXPECT_EQ(drawn.color, "blue");
        if (drawn.filled) {
            EXPECT_EQ(drawn.fillColor, "yellow");
        }
        EXPECT_EQ(drawn.lineWidth, 3);
        EXPECT_EQ(drawn.lineStyle, GObject::LINE_DASH);
    }
    EXPECT_EQ(surface.drawn[1].bounds, GRectangle(1, 2, 3, 4));
}

// A color never set is empty; drawing with it must still show.
TEST(DrawingSurfaceTest, EmptyColorDrawsBlack) {
    RecordingSurface surface;
    surface.drawRect(0, 0, 10, 10);
    surface.fillOval(0, 0, 10, 10);
    ASSERT_EQ(surface.drawn.size(), 2u);
    EXPECT_EQ(surface.drawn[0].color, "black");
    EXPECT_EQ(surface.drawn[1].fillColor, "black");

    // An unset color has the integer 0, which as ARGB is fully transparent; drawPixel must write
    // 0xFF000000 instead.
    surface.drawPixel(1, 1);
    EXPECT_EQ(surface.getPixelARGB(1, 1), static_cast<int>(0xFF000000));
    surface.setColor("black");
    surface.drawPixel(2, 2);
    EXPECT_EQ(surface.getPixelARGB(2, 2), static_cast<int>(0xFF000000));
    surface.setColor(0x123456);
    surface.drawPixel(3, 3);
    EXPECT_EQ(surface.getPixel(3, 3), 0x123456);
}

TEST(DrawingSurfaceTest, PolarLineEndsWhereItSays) {
    RecordingSurface surface;
    // Angles are in degrees and run counterclockwise while y grows downward: from (10, 10), length
    // 5 at 90 degrees ends at (10 + 0, 10 - 5) = (10, 5). The tolerance allows for a cosine that
    // is not exactly 0.
    GPoint end = surface.drawPolarLine(10, 10, 5, 90);
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 5, 1e-9);
    end = surface.drawPolarLine(GPoint(0, 0), 2, 0);
    EXPECT_NEAR(end.x, 2, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);
    ASSERT_EQ(surface.drawn.size(), 2u);
    EXPECT_EQ(surface.drawn[0].type, "GLine");
}

TEST(DrawingSurfaceTest, DrawAtPlacesTheObjectAndChecksIt) {
    RecordingSurface surface;
    EXPECT_EQ(messageOf([&] { surface.draw(nullptr, 0, 0); }),
              "GDrawingSurface::draw:  value must be non-null");
    GRect rect(0, 0, 4, 4);
    // Moves the caller's own object, and does so before drawing it: the recorded bounds already
    // start at (7, 8).
    surface.draw(rect, 7, 8);
    EXPECT_EQ(rect.getLocation(), GPoint(7, 8));
    ASSERT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.drawn[0].bounds, GRectangle(7, 8, 4, 4));
}

TEST(DrawingSurfaceTest, RepaintsAndPixelConveniences) {
    RecordingSurface surface;
    // Each value is cut to an int on its own, so 3.9 becomes 3; nothing is rounded up.
    surface.repaintRegion(GRectangle(1.9, 2.9, 3.9, 4.9));
    ASSERT_EQ(surface.repaints.size(), 1u);
    EXPECT_EQ(surface.repaints[0], GRectangle(1, 2, 3, 4));
    surface.setAutoRepaint(false);
    surface.conditionalRepaint();
    surface.conditionalRepaintRegion(0, 0, 1, 1);
    EXPECT_EQ(surface.repaints.size(), 1u);
    // Acts on the same setting as setAutoRepaint, so conditional repaints, dropped a moment ago,
    // get through again.
    surface.setRepaintImmediately(true);
    surface.conditionalRepaint();
    EXPECT_EQ(surface.repaints.size(), 2u);

    surface.setPixel(0, 0, 1, 2, 3);
    EXPECT_EQ(surface.getRGB(0, 0), 0x010203);
    surface.setRGB(1, 0, "red");
    EXPECT_EQ(surface.getPixelString(1, 0), "red");
    EXPECT_EQ(surface.getRGBString(1, 0), "red");
    surface.setPixelARGB(2, 0, 0x80, 1, 2, 3);
    EXPECT_EQ(surface.getARGB(2, 0), static_cast<int>(0x80010203));
    surface.drawPixel(3, 0, "#00FF00");
    EXPECT_EQ(surface.getPixel(3, 0), 0x00FF00);

    // A width of 10 and a height of 5 allow x from 0 to 9 and y from 0 to 4, so x = 10 is the
    // first column outside.
    EXPECT_EQ(messageOf([&] { surface.checkBounds("Test::op", 10, 0, 10, 5); }),
              "Test::op:  value must be between (0.000000,0.000000)-(9.000000,4.000000) "
              "inclusive but was (10.000000,0.000000)");
}

TEST(DrawingSurfaceTest, ForwardTargetHoldsTheState) {
    ForwardingSurface surface;
    // With no target yet these three calls do nothing and must not create one; the first pixel
    // read below does.
    surface.clear();
    surface.repaint();
    surface.repaintRegion(0, 0, 1, 1);
    EXPECT_EQ(surface.target(), nullptr);

    EXPECT_EQ(surface.getPixel(0, 0), 0);
    ASSERT_NE(surface.target(), nullptr);
    RecordingSurface* target = surface.target();

    surface.setColor(0xFF0000);
    EXPECT_EQ(surface.getColorInt(), 0xFF0000);
    EXPECT_EQ(target->getFillColorInt(), 0xFF0000);
    // The forwarder's own fields keep their starting values, so state has to be read through the
    // getters, which ask the target.
    EXPECT_EQ(surface._color, "");
    EXPECT_EQ(surface._colorInt, 0);

    surface.setLineStyle(GObject::LINE_DOT);
    EXPECT_EQ(target->getLineStyle(), GObject::LINE_DOT);
    surface.setFont("Serif-10");
    EXPECT_EQ(target->getFont(), "Serif-10");

    surface.fillRect(0, 0, 5, 5);
    ASSERT_EQ(target->drawn.size(), 1u);
    EXPECT_EQ(target->drawn[0].fillColor, GColor::convertRGBToColor(0xFF0000));
    EXPECT_EQ(target->drawn[0].lineStyle, GObject::LINE_DOT);

    surface.drawPixel(4, 4);
    EXPECT_EQ(target->getPixel(4, 4), 0xFF0000);
    surface.setRepaintImmediately(false);
    EXPECT_FALSE(target->isAutoRepaint());
    EXPECT_FALSE(surface.isAutoRepaint());
    // Now the call reaches the target. The count is 1, which shows that the clear made before the
    // target existed was dropped, not saved.
    surface.clear();
    EXPECT_EQ(target->cleared, 1);
}

// A window's way: every drawing call lands on its canvas.
TEST(DrawingSurfaceTest, ForwardsToACanvas) {
    class CanvasForwarder : public GForwardDrawingSurface {
    public:
        GCanvas canvas{10, 10, 0xFFFFFF};

    protected:
        void ensureForwardTarget() override { setDrawingForwardTarget(&canvas); }
    };
    CanvasForwarder window;
    window.setColor("RED");
    // A canvas gives back the text made from the color's value, unlike the recording surface,
    // which returned RED as typed.
    EXPECT_EQ(window.getColor(), GColor::convertRGBToColor(0xFF0000));
    window.fillRect(0, 0, 4, 4);
    window.drawPixel(8, 8);
    window.setPixel(9, 9, "blue");
    EXPECT_EQ(window.getPixel(1, 1), 0xFF0000);
    EXPECT_EQ(window.getPixel(8, 8), 0xFF0000);
    EXPECT_EQ(window.canvas.getPixel(9, 9), 0x0000FF);
    EXPECT_EQ(window.getPixels()[9][9], 0x0000FF);

    GRect rect(0, 0, 2, 2);
    rect.setFilled(true);
    window.draw(rect, 6, 0);
    EXPECT_EQ(rect.getLocation(), GPoint(6, 0));
    window.setRepaintImmediately(false);
    EXPECT_FALSE(window.canvas.isAutoRepaint());
    window.repaintRegion(GRectangle(0, 0, 5, 5));
    window.setBackground(0x00FF00);
    EXPECT_EQ(window.canvas.getBackgroundInt(), 0x00FF00);
    // Nothing was drawn at (5, 5): the fill ends before 4 and rect covers y from 0 to 2. The pixel
    // therefore shows the new background.
    EXPECT_EQ(window.getPixel(5, 5), 0x00FF00);
}
