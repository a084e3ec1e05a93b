/*
 * Checks what graphical objects share: colours and filling, size and location, transforms,
 * opacity, text form, pen styles and anti-aliasing. GRect and GOval stand in as concrete shapes.
 * Some tests read properties back, while others draw with renderToImage and sample single pixels,
 * because a stored value and what is painted can differ, as with alpha and rotation.
 */
#include "graphics/gobject.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/gcompound.h"
#include "graphics/gshapes.h"
#include "graphics/rendering.h"

TEST(GObjectTest, ColorSettersNormaliseTheirText) {
    GRect rect(0, 0, 10, 10);
    EXPECT_EQ(rect.getColor(), "");
    rect.setColor("Red");
    EXPECT_EQ(rect.getColor(), "red");
    rect.setColor("#ff8000");
    EXPECT_EQ(rect.getColor(), "#FF8000");
    // 255, 128, 0 is FF, 80, 00 in hex, so all three ways of giving a colour end in the same text.
    rect.setColor(255, 128, 0);
    EXPECT_EQ(rect.getColor(), "#FF8000");
    // An int colour loses its top byte, leaving 00FF00, which is reported by name. The text form
    // below keeps its alpha byte and so stays as hex.
    rect.setColor(0x7F00FF00);
    EXPECT_EQ(rect.getColor(), "green");
    rect.setColor("#7F00FF00");
    EXPECT_EQ(rect.getColor(), "#7F00FF00");
    rect.setColor("");
    EXPECT_EQ(rect.getColor(), "white");
    rect.setForeground("blue");
    EXPECT_EQ(rect.getColor(), "blue");
    // Both refused values must leave the earlier blue in place, which the last check reads back.
    EXPECT_EQ(messageOf([&] { rect.setColor(0, 300, 0); }),
              "GColor::convertRGBToColor: invalid RGB value (must be 0-255)");
    EXPECT_EQ(messageOf([&] { rect.setColor("#xyz"); }),
              "GColor::convertColorToRGB: Illegal color - \"#xyz\"");
    EXPECT_EQ(rect.getColor(), "blue");
}

TEST(GObjectTest, FillColorTextDecidesFilled) {
    GRect rect(0, 0, 10, 10);
    // A fill colour given as numbers is stored without switching filling on. Given as text, it
    // does both.
    rect.setFillColor(0, 0, 255);
    EXPECT_FALSE(rect.isFilled());
    EXPECT_EQ(rect.getFillColor(), "blue");
    rect.setFillColor("#0000ff");
    EXPECT_TRUE(rect.isFilled());
    EXPECT_EQ(rect.getFillColor(), "blue");
    rect.setFillColor("#800000FF");
    EXPECT_EQ(rect.getFillColor(), "#800000FF");
    rect.setFillColor("");
    EXPECT_FALSE(rect.isFilled());
    EXPECT_EQ(rect.getFillColor(), "");
}

// The alpha byte is drawn only when the color text carries it.
TEST(GObjectTest, DrawsColorsWithAlphaOnlyFromAlphaText) {
    GRect rect(10, 10, 30, 30);
    rect.setLineStyle(GObject::LINE_NONE);
    rect.setFilled(true);
    rect.setFillColor(0x000000FF);
    EXPECT_EQ(pixelAt(renderToImage(rect), 20, 20), QColor(0, 0, 255));
    rect.setFillColor(int(0x7F0000FF));
    EXPECT_EQ(pixelAt(renderToImage(rect), 20, 20), QColor(0, 0, 255));
    rect.setFillColor("#800000FF");
    const QColor blended = pixelAt(renderToImage(rect), 20, 20);
    // Alpha 0x80 is 128 of 255, so over white about 127 of the red remains while blue stays at
    // 255. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(blended.red(), 127, 2);
    EXPECT_EQ(blended.blue(), 255);
}

TEST(GObjectTest, UnsetColorDrawsBlackAndEmptyColorDrawsWhite) {
    GRect rect(10, 10, 30, 30);
    // A gray background differs from both black and white, so an edge pixel shows the outline's
    // own colour. (10, 20) lies on the left edge and (20, 20) in the unfilled inside.
    const QImage image = renderToImage(rect, 60, 60, Qt::gray);
    EXPECT_EQ(pixelAt(image, 10, 20), QColor(Qt::black));
    EXPECT_EQ(pixelAt(image, 20, 20), QColor(Qt::gray));
    rect.setColor("");
    EXPECT_EQ(pixelAt(renderToImage(rect, 60, 60, Qt::gray), 10, 20), QColor(Qt::white));
}

TEST(GObjectTest, SetSizeRefusedAfterTransform) {
    GRect rect(5, 6, 20, 30);
    rect.rotate(90);
    EXPECT_TRUE(rect.isTransformed());
    EXPECT_EQ(messageOf([&] { rect.setSize(10, 10); }),
              "GObject::setSize: Object has been transformed");
    // setWidth goes through setSize, which is why the message names setSize.
    EXPECT_EQ(messageOf([&] { rect.setWidth(10); }),
              "GObject::setSize: Object has been transformed");
    // The bounds ignore the rotation and are unchanged by the refused calls.
    EXPECT_EQ(rect.getBounds(), GRectangle(5, 6, 20, 30));
    // Unlike setSize, setBounds is accepted while a transform is in place.
    rect.setBounds(0, 0, 10, 10);
    EXPECT_EQ(rect.getBounds(), GRectangle(0, 0, 10, 10));
    rect.resetTransform();
    EXPECT_FALSE(rect.isTransformed());
    rect.setSize(40, 50);
    EXPECT_EQ(rect.getSize().width, 40);
    EXPECT_EQ(rect.getSize().height, 50);
}

// Rotation turns about the canvas origin, not about the object.
TEST(GObjectTest, RotationTurnsAboutTheOrigin) {
    GRect rect(20, 0, 20, 10);
    rect.setFilled(true);
    rect.setFillColor("red");
    rect.rotate(90);
    const QImage image = renderToImage(rect);
    // (30, 5) turned a quarter clockwise about (0, 0) lands on (-5, 30): off the image.
    EXPECT_EQ(pixelAt(image, 30, 5), QColor(Qt::white));
    rect.resetTransform();
    // The box now covers x 0..20 and y -10..0. Turning takes (x, y) to (-y, x), so it lands on x
    // 0..10 and y 0..20. The sample at (5, 10) comes from (10, -5).
    rect.setLocation(0, -10);
    rect.rotate(90);
    EXPECT_EQ(pixelAt(renderToImage(rect), 5, 10), QColor(Qt::red));
}

TEST(GObjectTest, OpacityIsChecked) {
    GRect rect(0, 0, 1, 1);
    // Both ends of the range are allowed. The refused 1.5 afterwards leaves 1.0 in place.
    rect.setOpacity(0.0);
    rect.setOpacity(1.0);
    EXPECT_EQ(messageOf([&] { rect.setOpacity(1.5); }),
              "GObject::setOpacity:  value must be between 0.000000 and 1.000000 inclusive but "
              "was 1.500000");
    EXPECT_EQ(rect.getOpacity(), 1.0);
}

TEST(GObjectTest, LocationSettersWorkThroughTheBox) {
    GRect rect(0, 0, 10, 20);
    // The location is the top-left corner: 50 - 10 / 2 is 45 and 50 - 20 / 2 is 40.
    rect.setCenterLocation(50, 50);
    EXPECT_EQ(rect.getLocation().x, 45);
    EXPECT_EQ(rect.getLocation().y, 40);
    rect.setBottomRightLocation(100, 100);
    EXPECT_EQ(rect.getX(), 90);
    EXPECT_EQ(rect.getY(), 80);
    // From (90, 80) the box moves to (80, 85), so its right edge is at 90 and its bottom at 105.
    rect.move(-10, 5);
    EXPECT_EQ(rect.getRightX(), 90);
    EXPECT_EQ(rect.getBottomY(), 105);
    rect.setCenterX(0);
    EXPECT_EQ(rect.getX(), -5);
    // The box spans x -5..5 and y 85..105. Its left and top edges count as inside, its right edge
    // does not.
    EXPECT_TRUE(rect.contains(-5, 85));
    EXPECT_FALSE(rect.contains(5, 85));
    EXPECT_TRUE(rect.contains(GPoint(4.9, 104.9)));
}

TEST(GObjectTest, TextForm) {
    GRect rect(10, 20, 30, 40);
    rect.setColor("red");
    EXPECT_EQ(rect.toString(), "GRect(x=10.000000,y=20.000000,w=30.000000,h=40.000000,color=red)");
    GRect hidden(0, 0, 5, 5);
    hidden.setVisible(false);
    // A width of 0.5 is left out of the text, whereas the oval's width of 2 is written.
    hidden.setLineWidth(0.5);
    EXPECT_EQ(hidden.toString(),
              "GRect(x=0.000000,y=0.000000,w=5.000000,h=5.000000,visible=false)");
    GOval oval(0, 0, 1, 2);
    oval.setLineWidth(2);
    oval.setFillColor("blue");
    oval.setFont("Arial-12");
    std::ostringstream out;
    out << oval;
    EXPECT_EQ(out.str(), "GOval(x=0.000000,y=0.000000,w=1.000000,h=2.000000,lineWidth=2.000000,"
                         "fillColor=blue,font=Arial-12)");
}

TEST(GObjectTest, PenStylesMapToQt) {
    EXPECT_EQ(GObject::toQtPenStyle(GObject::LINE_NONE), Qt::NoPen);
    EXPECT_EQ(GObject::toQtPenStyle(GObject::LINE_SOLID), Qt::SolidLine);
    EXPECT_EQ(GObject::toQtPenStyle(GObject::LINE_DASH_DOT_DOT), Qt::DashDotDotLine);
    // A value outside the enum falls back to a solid line.
    EXPECT_EQ(GObject::toQtPenStyle(GObject::LineStyle(42)), Qt::SolidLine);
}

TEST(GObjectTest, StackingWithoutParentDoesNothing) {
    GRect rect(0, 0, 5, 5);
    // With no parent there is no stacking order to change, so these calls must simply return.
    rect.sendToFront();
    rect.sendBackward();
    EXPECT_EQ(rect.getParent(), nullptr);
}

TEST(GObjectTest, AntiAliasingFlagReachesThePainter) {
    GOval oval(0, 0, 40, 40);
    // The flag is static and shared by every object, so the old value is put back for later tests.
    const bool saved = GObject::isAntiAliasing();
    GObject::setAntiAliasing(false);
    QImage image(40, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    oval.draw(&painter);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    // The same painter serves both draws, so draw has to apply the current flag each time.
    GObject::setAntiAliasing(true);
    oval.draw(&painter);
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    GObject::setAntiAliasing(saved);
}
