/*
 * Checks loading pictures from files and streams, wrapping a QImage, reading and writing pixels,
 * and drawing with scaling, rotation and opacity. The fixture saves a half red, half blue PNG in a
 * temporary folder, and the drawing tests sample points on either side of the colour border to see
 * where each half landed. Errors are caught with messageOf and compared as text.
 */
#include "graphics/gimage.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/gcompound.h"
#include "graphics/rendering.h"

namespace {

// A 100 by 50 picture: red left half, blue right half.
QImage twoColorPicture() {
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 50; y++) {
        for (int x = 50; x < 100; x++) {
            picture.setPixel(x, y, QColor(Qt::blue).rgba());
        }
    }
    return picture;
}

// The folder is removed when the fixture is destroyed, so each test works on its own copy of the
// picture. A failed assertion in SetUp keeps the test body from running.
class GImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("picture.png").toStdString();
        ASSERT_TRUE(twoColorPicture().save(QString::fromStdString(path)));
    }

    QTemporaryDir folder;
    std::string path;
};

} // namespace

TEST_F(GImageTest, LoadsFromAFile) {
    GImage image(path, 5, 6);
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getHeight(), 50);
    EXPECT_EQ(image.getX(), 5);
    EXPECT_EQ(image.getFileName(), path);
    // Pixels are packed as alpha, red, green, blue. Opaque colours are negative as a signed int,
    // hence the cast before comparing.
    EXPECT_EQ(unsigned(image.getPixel(10, 10)), 0xFFFF0000u);
    EXPECT_EQ(unsigned(image.getPixel(99, 49)), 0xFF0000FFu);
    EXPECT_EQ(image.getType(), "GImage");
    EXPECT_EQ(image.toString(),
              "GImage(x=5.000000,y=6.000000,w=100.000000,h=50.000000,filename=\"" + path + "\")");
}

TEST_F(GImageTest, FailedLoadsNameTheirSource) {
    EXPECT_EQ(messageOf([] { GImage("", 0, 0); }),
              "GImage::constructor: unable to load image from: \"\"");
    EXPECT_EQ(messageOf([] { GImage("no-such-file.png", 0, 0); }),
              "GImage::constructor: unable to load image from: \"no-such-file.png\"");
    // This file exists but holds no picture, so the failure comes from decoding rather than from
    // opening it.
    const std::string notAnImage = folder.filePath("notes.png").toStdString();
    std::ofstream(notAnImage) << "not a picture";
    EXPECT_EQ(messageOf([&] { GImage(notAnImage, 0, 0); }),
              "GImage::constructor: unable to load image from: \"" + notAnImage + "\"");
    std::istringstream garbage("garbage");
    EXPECT_EQ(messageOf([&] { GImage(garbage, 0, 0); }),
              "GImage::constructor: unable to load image from stream input");
}

TEST_F(GImageTest, LoadsFromAStream) {
    // Binary mode keeps the PNG bytes unchanged on platforms that translate line endings.
    std::ifstream file(path, std::ios::binary);
    GImage image(file, 1, 2);
    EXPECT_EQ(image.getFileName(), "std::istream source");
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(unsigned(image.getPixel(60, 0)), 0xFF0000FFu);
}

TEST(GImageSizeTest, BlankImageStartsTransparent) {
    GImage image(4, 3);
    ASSERT_NE(image.getQImage(), nullptr);
    EXPECT_EQ(image.getQImage()->format(), QImage::Format_ARGB32);
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(image.getPixel(x, y), 0);
        }
    }
    image.setPixel(1, 1, int(0xFF00FF00));
    // Writing outside the 4 by 3 picture is ignored without an error, whereas reading outside it
    // fails below.
    image.setPixel(40, 40, 0);
    EXPECT_EQ(unsigned(image.getPixel(1, 1)), 0xFF00FF00u);
    // Columns run from 0 to 3, so 4 is the first one refused. Only the start of the message is
    // compared.
    EXPECT_EQ(messageOf([&] { image.getPixel(4, 0); }).rfind("GImage::getPixel:  x ", 0), 0u);
    EXPECT_EQ(messageOf([&] { image.getPixel(0, -1); }).rfind("GImage::getPixel:  y ", 0), 0u);
    EXPECT_EQ(messageOf([] { GImage(-1, 5); }),
              "GImage::constructor:  width must be non-negative but was -1.000000");
    EXPECT_EQ(messageOf([] { GImage(5, -2); }),
              "GImage::constructor:  height must be non-negative but was -2.000000");
    GImage empty(0, 0);
    EXPECT_EQ(empty.getWidth(), 0);
}

TEST(GImageSizeTest, WrapsAQtImageWithoutCopying) {
    QImage picture = twoColorPicture();
    GImage image(&picture);
    // The same pointer comes back, so the caller's picture has to outlive the GImage. Declaring it
    // first ensures that here.
    EXPECT_EQ(image.getQImage(), &picture);
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getFileName(), "");
    EXPECT_EQ(messageOf([] { GImage(static_cast<QImage*>(nullptr)); }),
              "GImage::constructor:  value must be non-null");
}

TEST_F(GImageTest, DrawsScaledWhenResized) {
    GImage image(path, 0, 0);
    // Only the box grows, from 100 by 50 to 200 by 100. The picture keeps its own pixels and is
    // stretched while drawing, which moves the colour border from x = 50 to x = 100.
    image.setSize(200, 100);
    // Column 150 lies within the resized box but beyond the picture's 100 columns, so it reads as
    // 0 instead of failing.
    EXPECT_EQ(image.getPixel(150, 20), 0);
    const QImage drawn = renderToImage(image, 220, 120);
    EXPECT_EQ(pixelAt(drawn, 90, 90), QColor(Qt::red));
    EXPECT_EQ(pixelAt(drawn, 110, 90), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(drawn, 205, 50), QColor(Qt::white));
}

// Turned a quarter clockwise about the origin, the red left half ends on top.
TEST_F(GImageTest, DrawsTurned) {
    // A quarter turn clockwise takes (x, y) to (-y, x). Starting at y = -50 therefore brings the
    // picture to x 0..50 and y 0..100, inside the image. The sample at (25, 10) comes from (10,
    // -25), in the red half.
    GImage image(path, 0, -50);
    image.rotate(90);
    GCompound compound;
    compound.add(image);
    const QImage drawn = renderToImage(compound, 60, 110);
    EXPECT_EQ(pixelAt(drawn, 25, 10), QColor(Qt::red));
    EXPECT_EQ(pixelAt(drawn, 25, 90), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(drawn, 55, 10), QColor(Qt::white));
}

TEST_F(GImageTest, DrawsWithItsOpacity) {
    GImage image(path, 0, 0);
    image.setOpacity(0.0);
    EXPECT_EQ(pixelAt(renderToImage(image), 10, 10), QColor(Qt::white));
}
