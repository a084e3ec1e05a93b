#include "graphics/pageimage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>

#include "graphics/rendering.h"

namespace {

// A black pixel at the corner of a logical screen of the given size.
QByteArray onePixelGif(int screenWidth, int screenHeight) {
    QByteArray gif("GIF89a");
    auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char(value >> 8));
    };
    word(screenWidth);
    word(screenHeight);
    gif.append("\x80\0\0", 3); // a global colour table of two entries
    gif.append("\0\0\0\xff\xff\xff", 6);
    gif.append(','); // the image: at 0, 0, one pixel
    word(0);
    word(0);
    word(1);
    word(1);
    gif.append("\0\x02\x02\x4c\x01\0;", 7); // its LZW data, and the end
    return gif;
}

} // namespace

TEST(PageImageTest, DataUrlsGiveTheirPayloadInEitherEncoding) {
    struct Case {
        const char* url;
        bool decoded;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"data:image/png;base64,aGVsbG8=", true, "hello"},
        {"data:image/png;base64,aGVs\nbG8=", true, "hello"},
        {"data:text/plain;base64,aGVsbG8", true, "hello"},
        {"data:image/png;BASE64,aGVsbG8=", true, "aGVsbG8="},
        {"data:,a%20b%2C%00c", true, QByteArray("a b,\0c", 6)},
        {"data:image/png,x;base64,aGVsbG8=", true, "x;base64,aGVsbG8="},
        {"data:a?b#c,d?e#f", true, "d?e#f"},
        {"data:image/png;base64,", true, ""},
        {"data:image/png;base64", false, ""},
        {"file:///tmp/a,b", false, ""},
    };
    for (const Case& c : cases) {
        QByteArray bytes = "old";
        EXPECT_EQ(tolvanelib::decodeDataUrl(QUrl(c.url, QUrl::TolerantMode), bytes), c.decoded)
            << c.url;
        EXPECT_EQ(bytes, c.bytes) << c.url;
    }
}

TEST(PageImageTest, ReadsAnImageOnlyUpToThePixelCap) {
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = pngOf(image);
    EXPECT_EQ(tolvanelib::readImageUpTo(png, 20).size(), QSize(5, 4));
    EXPECT_TRUE(tolvanelib::readImageUpTo(png, 19).isNull());
    EXPECT_TRUE(tolvanelib::readImageUpTo(png.left(png.size() / 2), 20).isNull());
    EXPECT_TRUE(tolvanelib::readImageUpTo("no image", 20).isNull());
    EXPECT_TRUE(tolvanelib::readImageUpTo(QByteArray(), 20).isNull());
}

// Qt reads a GIF's size from its first frame when the logical screen is far larger, but it
// decodes the whole screen: the screen counts.
TEST(PageImageTest, AGifCountsItsWholeScreen) {
    const QByteArray onePixel = onePixelGif(2010, 2010);
    EXPECT_TRUE(tolvanelib::readImageUpTo(onePixel, 2010 * 2010 - 1).isNull());
    EXPECT_EQ(tolvanelib::readImageUpTo(onePixel, 2010 * 2010).size(), QSize(2010, 2010));
    // Found by fuzzing: a size of 500 x 0, and a screen of 17253 x 12915.
    const QByteArray fuzzed = QByteArray::fromBase64("R0lGODlhZUNzMiU2NCz0AQAAAAAAAAAAABrR");
    EXPECT_TRUE(tolvanelib::readImageUpTo(fuzzed, tolvanelib::MAX_PAGE_IMAGE_PIXELS).isNull());
}
