/*
 * Checks the conversion between font strings such as "Arial-bold-14" and QFont in both directions,
 * along with the helpers that derive, resize and restyle fonts. expectFont compares the four
 * properties a font string can carry. italicBase supplies a base whose family, size and slant
 * differ from the parser's fallbacks, so an inherited value can be told from a default one. The
 * later tests go through a GText and a GCanvas, and read back the font string that each change
 * leaves behind.
 */
#include "graphics/gfont.h"

#include <climits>
#include <string>

#include <QFontMetrics>
#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/gcanvas.h"
#include "graphics/gtext.h"

namespace {

// The style hint is not compared here, so tests that care about it check it separately.
void expectFont(const QFont& font, const std::string& family, int size, int weight, bool italic) {
    EXPECT_EQ(font.family().toStdString(), family);
    EXPECT_EQ(font.pointSize(), size);
    EXPECT_EQ(font.weight(), weight);
    EXPECT_EQ(font.italic(), italic);
}

QFont italicBase() {
    QFont base("Courier New", 20, QFont::Normal, true);
    return base;
}

} // namespace

TEST(GFontTest, EmptyStringGivesQtDefault) {
    EXPECT_EQ(GFont::toQFont(""), QFont());
    EXPECT_EQ(GFont::toQFont("   "), QFont());
    EXPECT_EQ(GFont::toQFont(italicBase(), ""), QFont());
}

TEST(GFontTest, ParsesFamilyStyleAndSizeInEitherOrder) {
    // "*" keeps the default family, and with no other pieces the size falls back to 12.
    expectFont(GFont::toQFont("*"), "SansSerif", 12, QFont::Normal, false);
    EXPECT_EQ(GFont::toQFont("*").styleHint(), QFont::SansSerif);
    expectFont(GFont::toQFont("Courier New-13"), "Courier New", 13, QFont::Normal, false);
    EXPECT_EQ(GFont::toQFont("Courier New-13").styleHint(), QFont::Monospace);
    EXPECT_EQ(GFont::toQFont("Dialog-13").styleHint(), QFont::AnyStyle);
    EXPECT_EQ(GFont::toQFont("Arial-14-bold"), GFont::toQFont("Arial-bold-14"));
    expectFont(GFont::toQFont(" Arial - BoldItalic - 14 "), "Arial", 14, QFont::Bold, true);
    // Only the second and third pieces count.
    expectFont(GFont::toQFont("Arial-bold-italic-14"), "Arial", 12, QFont::Bold, true);
    // The empty middle piece sets nothing, and 14 is still read as the third piece.
    expectFont(GFont::toQFont("Arial--14"), "Arial", 14, QFont::Normal, false);
    // The text before the first dash is the family, so this is an empty family with size 14, not a
    // negative size.
    expectFont(GFont::toQFont("-14"), "", 14, QFont::Normal, false);
    // A piece that is neither a style nor a number is ignored, which leaves weight and size at
    // their defaults.
    expectFont(GFont::toQFont("Arial-huge"), "Arial", 12, QFont::Normal, false);
}

TEST(GFontTest, ParsesAgainstBaseFont) {
    // With a base font, "*" stands for the base's family. Only the weight is replaced here, so
    // size 20 and the italic slant carry over.
    expectFont(GFont::toQFont(italicBase(), "*-bold"), "Courier New", 20, QFont::Bold, true);
    expectFont(GFont::toQFont(italicBase(), "Arial"), "Arial", 20, QFont::Normal, true);
    expectFont(GFont::toQFont(italicBase(), "Arial-bolditalic-14"), "Arial", 14, QFont::Bold, true);
    // The base's weight is reduced to normal or bold even when the string names no style: Medium
    // drops to Normal, DemiBold rises to Bold.
    QFont mediumBase("Arial", 9, QFont::Medium);
    expectFont(GFont::toQFont(mediumBase, "*"), "Arial", 9, QFont::Normal, false);
    QFont demiBoldBase("Arial", 9, QFont::DemiBold);
    expectFont(GFont::toQFont(demiBoldBase, "*"), "Arial", 9, QFont::Bold, false);
}

TEST(GFontTest, FormatsFontStrings) {
    EXPECT_EQ(GFont::toFontString(QFont("Dialog", 13, QFont::Normal, true)), "Dialog-italic-13");
    EXPECT_EQ(GFont::toFontString(QFont("Arial", 12, QFont::Bold)), "Arial-bold-12");
    EXPECT_EQ(GFont::toFontString(QFont("Arial", 12, QFont::Bold, true)), "Arial-bolditalic-12");
    // Font strings have no word for weights in between, so Medium is written without a style and
    // Black as bold.
    EXPECT_EQ(GFont::toFontString(QFont("Arial", 12, QFont::Medium)), "Arial-12");
    EXPECT_EQ(GFont::toFontString(QFont("Arial", 12, QFont::Black)), "Arial-bold-12");
}

// Families missing on this machine ("Dialog", "SansSerif") still round-trip.
TEST(GFontTest, FontStringsRoundTrip) {
    for (const char* text : {"Dialog-13", "SansSerif-bold-24", "Courier New-italic-10",
                             "Serif-bolditalic-8", "Monospaced-12"}) {
        EXPECT_EQ(GFont::toFontString(GFont::toQFont(text)), text);
    }
}

TEST(GFontTest, StyleHintsByFamily) {
    EXPECT_EQ(GFont::getStyleHint(" Helvetica "), QFont::SansSerif);
    EXPECT_EQ(GFont::getStyleHint("sans-serif"), QFont::SansSerif);
    EXPECT_EQ(GFont::getStyleHint("Times New Roman"), QFont::Serif);
    // The name holds both "Sans" and "Mono", and the monospaced reading has to win.
    EXPECT_EQ(GFont::getStyleHint("DejaVu Sans Mono"), QFont::Monospace);
    EXPECT_EQ(GFont::getStyleHint("Comic Sans MS"), QFont::Fantasy);
    EXPECT_EQ(GFont::getStyleHint("cursive"), QFont::Cursive);
    EXPECT_EQ(GFont::getStyleHint("System"), QFont::System);
    // Merely beginning with "mono" does not make a family monospaced.
    EXPECT_EQ(GFont::getStyleHint("monotype"), QFont::AnyStyle);
}

TEST(GFontTest, DerivesAndResizesFonts) {
    // No overload takes a slant, so the italic of the source font or string must survive each
    // derivation.
    expectFont(GFont::deriveQFont(italicBase(), QFont::Bold, 30), "Courier New", 30, QFont::Bold,
               true);
    expectFont(GFont::deriveQFont(italicBase(), "Arial", QFont::Light, 7), "Arial", 7, QFont::Light,
               true);
    expectFont(GFont::deriveQFont("Arial-italic-14", QFont::Bold, 9), "Arial", 9, QFont::Bold,
               true);
    expectFont(GFont::deriveQFont("Arial-14", "Serif", QFont::Normal, 9), "Serif", 9, QFont::Normal,
               false);
    // 12 - 100 is -88, which is raised to 1, the smallest size allowed.
    expectFont(GFont::changeFontSize(QFont("Arial", 12, QFont::Bold), -100), "Arial", 1,
               QFont::Bold, false);
    expectFont(GFont::changeFontSize(QFont("Arial", 12), 4), "Arial", 16, QFont::Normal, false);
}

// A change past the int range stops at its end instead of wrapping round.
TEST(GFontTest, ChangeFontSizeSaturatesAtTheIntRange) {
    // 12 + INT_MAX does not fit in an int, so the sum has to be limited before it is stored.
    expectFont(GFont::changeFontSize(QFont("Arial", 12), INT_MAX), "Arial", INT_MAX, QFont::Normal,
               false);
    expectFont(GFont::changeFontSize(QFont("Arial", INT_MAX), 1), "Arial", INT_MAX, QFont::Normal,
               false);
    expectFont(GFont::changeFontSize(QFont("Arial", 12), INT_MIN), "Arial", 1, QFont::Normal,
               false);
    // Qt reports a point size of -1 for a font sized in pixels, so adding INT_MIN would pass the
    // lower end of int. From 12 it would not.
    QFont pixelSized("Arial");
    pixelSized.setPixelSize(10);
    expectFont(GFont::changeFontSize(pixelSized, INT_MIN), "Arial", 1, QFont::Normal, false);
}

TEST(GFontTest, ChangeFontSizeOfTextRemeasures) {
    GText text("Hello", 0, 20);
    text.setFont("Arial-bold-10");
    // 10 + 6 gives size 16. The text's box must be measured again with the new font, or its width
    // and height would still describe size 10.
    GFont::changeFontSize(&text, 6);
    EXPECT_EQ(text.getFont(), "Arial-bold-16");
    const QFontMetrics metrics(GFont::toQFont("Arial-bold-16"));
    EXPECT_EQ(text.getWidth(), metrics.horizontalAdvance("Hello"));
    EXPECT_EQ(text.getHeight(), metrics.height());
}

TEST(GFontTest, ChangeFontSizeRefusesNullText) {
    // The cast picks the GText overload, since a bare nullptr would also match the one for
    // interactors.
    EXPECT_EQ(messageOf([] { GFont::changeFontSize(static_cast<GText*>(nullptr), 2); }),
              "GFont::changeFontSize:  label must be non-null");
}

TEST(GFontTest, ChangesAnInteractorsFont) {
    GCanvas canvas;
    canvas.setFont("Arial-20");
    // Each change starts from the font the previous one left: italic keeps size 20, then 20 - 4
    // gives 16.
    GFont::italicFont(&canvas);
    EXPECT_EQ(canvas.getFont(), "Arial-italic-20");
    GFont::changeFontSize(&canvas, -4);
    EXPECT_EQ(canvas.getFont(), "Arial-italic-16");
    GFont::boldFont(&canvas);
    const QFont bold = GFont::toQFont(canvas.getFont());
    EXPECT_TRUE(bold.bold());
    EXPECT_TRUE(bold.italic());
    // The default size depends on the platform, so it is asked of Qt rather than written as a
    // number.
    EXPECT_EQ(bold.pointSize(), QFont("Arial").pointSize()) << "bold takes the default size";
}

TEST(GFontTest, InteractorFontChangesRefuseNull) {
    // A typed null pointer is needed to choose the interactor overload of changeFontSize over the
    // GText one.
    GInteractor* none = nullptr;
    EXPECT_EQ(messageOf([&] { GFont::boldFont(none); }),
              "GFont::boldFont:  interactor must be non-null");
    EXPECT_EQ(messageOf([&] { GFont::italicFont(none); }),
              "GFont::italicFont:  interactor must be non-null");
    EXPECT_EQ(messageOf([&] { GFont::changeFontSize(none, 1); }),
              "GFont::changeFontSize:  interactor must be non-null");
}
