/*
 * Checks that a text's reported size follows QFontMetrics for its current font, and that a new
 * string or font makes it measure itself again. Expected numbers are computed from Qt's metrics at
 * run time, because they depend on the installed fonts. The last test renders the text and scans
 * the pixels, tying the reported ascent to where ink really lands.
 */
#include "graphics/gtext.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include "graphics/gfont.h"
#include "graphics/rendering.h"

TEST(GTextTest, MeasuresWithTheFontsMetrics) {
    GText text("hello", 10, 50);
    const QFontMetrics metrics(GFont::toQFont(GText::DEFAULT_FONT));
    EXPECT_EQ(text.getFont(), "Dialog-13");
    EXPECT_EQ(text.getWidth(), metrics.horizontalAdvance("hello"));
    EXPECT_EQ(text.getHeight(), metrics.height());
    EXPECT_EQ(text.getFontAscent(), metrics.ascent());
    EXPECT_EQ(text.getFontDescent(), metrics.descent());
    // The y of the location is the baseline, while the rectangle starts at its top edge, hence 50
    // minus the ascent.
    EXPECT_EQ(text.getBounds(),
              GRectangle(10, 50 - metrics.ascent(), text.getWidth(), text.getHeight()));
}

TEST(GTextTest, RemeasuresOnTextAndFontChanges) {
    GText text("hello", 0, 0);
    const double width = text.getWidth();
    const double height = text.getHeight();
    text.setFont("SansSerif-bold-24");
    EXPECT_GT(text.getWidth(), width);
    EXPECT_GT(text.getHeight(), height);
    text.setFont(QFont("Serif", 8, QFont::Normal, true));
    EXPECT_EQ(text.getFont(), "Serif-italic-8");
    EXPECT_EQ(text.getWidth(),
              QFontMetrics(GFont::toQFont("Serif-italic-8")).horizontalAdvance("hello"));
    text.setText("hello, world");
    EXPECT_EQ(text.getLabel(), "hello, world");
    const double longer = text.getWidth();
    text.setLabel("hi");
    EXPECT_EQ(text.getText(), "hi");
    EXPECT_LT(text.getWidth(), longer);
    // An explicit size replaces the measured one, even though "hi" needs more than one pixel.
    text.setSize(1, 1);
    EXPECT_EQ(text.getWidth(), 1);
}

TEST(GTextTest, TextForm) {
    GText text("a \"b\"", 1, 2);
    const std::string form = text.toString();
    EXPECT_EQ(form.rfind("GText(x=1.000000,y=2.000000,w=", 0), 0u);
    // Quotes inside the text appear unescaped in this form.
    EXPECT_NE(form.find(",font=Dialog-13,text=\"a \"b\"\")"), std::string::npos);
    EXPECT_EQ(text.getType(), "GText");
}

// The location is the left end of the baseline: ink sits above it, within the ascent.
TEST(GTextTest, DrawsOnItsBaseline) {
    GText text("HH", 10, 60);
    text.setFont("Serif-bold-40");
    text.setColor("black");
    const QImage image = renderToImage(text, 150, 100);
    const int ascent = int(text.getFontAscent());
    int topInk = image.height();
    int bottomInk = -1;
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            if (pixelAt(image, x, y).lightness() < 128) {
                topInk = std::min(topInk, y);
                bottomInk = std::max(bottomInk, y);
            }
        }
    }
    // "HH" has no descenders, so its lowest ink lies just above y = 60. If nothing was drawn,
    // bottomInk is still -1 and fails here.
    EXPECT_GE(bottomInk, 55);
    EXPECT_LE(bottomInk, 60);
    EXPECT_GE(topInk, 60 - ascent);
}
