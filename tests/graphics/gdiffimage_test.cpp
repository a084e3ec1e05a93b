// The image comparison window and GWindow::compareToImage.
#include "graphics/gdiffimage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <memory>
#include <set>
#include <string>

#include "collections/errormessage.h"
#include "colordialogtesting.h"
#include "graphics/gcanvas.h"
#include "graphics/gwindow.h"
#include "rendering.h"
#include "support/tempfolder.h"
#include "util/require.h"
#include "widgettesting.h"
#include "windowtesting.h"

namespace {

// All three carry full alpha, so they compare directly with the values countShown forces to
// opaque.
const QRgb RED = 0xffff0000;
const QRgb BLUE = 0xff0000ff;
const QRgb HIGHLIGHT = 0xffe000e0;
// The title is how these tests pick comparison windows out of the application's top-level widgets.
const char* const TITLE = "Compare Graphical Output";

// Two pictures: expected is 6 by 4, all red; actual is 8 by 5, red with three blue pixels
// in the common area. They differ in those three and in the 16 positions only actual covers.
const int EXPECTED_WIDTH = 6;
const int EXPECTED_HEIGHT = 4;
const int ACTUAL_WIDTH = 8;
const int ACTUAL_HEIGHT = 5;
// Actual has 8 * 5 = 40 positions and expected 6 * 4 = 24, so 16 lie outside expected; the three
// blue ones make 19. A change to the sizes or to isBluePixel changes this number and the label
// texts that spell it out.
const int DIFFERING_PIXELS = 19;

// The three positions lie inside the 6 by 4 area, so each is blue against red and none is also
// counted among the positions only actual covers.
bool isBluePixel(int x, int y) {
    return (x == 1 && y == 1) || (x == 2 && y == 1) || (x == 3 && y == 2);
}

// Saves both pictures as PNG, which is lossless: the exact pixel counts in the tests rely on
// reading back the very colours filled in here.
struct Fixtures {
    TempFolder folder;
    std::string expected;
    std::string actual;

    Fixtures() {
        QImage expectedImage(EXPECTED_WIDTH, EXPECTED_HEIGHT, QImage::Format_ARGB32);
        expectedImage.fill(RED);
        QImage actualImage(ACTUAL_WIDTH, ACTUAL_HEIGHT, QImage::Format_ARGB32);
        actualImage.fill(RED);
        for (int y = 0; y < ACTUAL_HEIGHT; y++) {
            for (int x = 0; x < ACTUAL_WIDTH; x++) {
                if (isBluePixel(x, y)) {
                    actualImage.setPixel(x, y, BLUE);
                }
            }
        }
        expected = folder.path + "/expected.png";
        actual = folder.path + "/actual.png";
        // A fatal assertion cannot be used in a constructor, so a failed save is recorded and the
        // test goes on.
        EXPECT_TRUE(expectedImage.save(QString::fromStdString(expected)));
        EXPECT_TRUE(actualImage.save(QString::fromStdString(actual)));
    }
};

// The widgets of one comparison window, found through Qt.
struct DiffImageWindow {
    // Qt owns the widgets and these pointers only refer to them. One stays null when its widget
    // was not found.
    QWidget* window = nullptr;
    QWidget* canvas = nullptr;
    QSlider* slider = nullptr;
    QCheckBox* checkBox = nullptr;
    QAbstractButton* button = nullptr;
    QWidget* spacer = nullptr;
};

// The set serves to compare window identities before and after an action, so it holds plain
// pointers and does not keep the windows alive.
std::set<QWidget*> imageComparisonWindows() {
    std::set<QWidget*> windows;
    onGui([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == TITLE) {
                windows.insert(widget);
            }
        }
    });
    return windows;
}

// Searches all descendants and returns the first whose object name begins with the prefix,
// whatever follows it, or null when none does. It reads widgets directly, so openedBy calls it
// from inside onGui.
template <typename Widget>
Widget* childNamed(QWidget* window, const char* prefix) {
    for (auto* child : window->findChildren<Widget*>()) {
        if (child->objectName().startsWith(prefix)) {
            return child;
        }
    }
    return nullptr;
}

// Runs an action that should open one comparison window, and finds that window.
template <typename Action>
DiffImageWindow openedBy(Action action) {
    // Windows of earlier tests may still be open under the same title. Only a window missing from
    // this snapshot counts as the one the action opened.
    std::set<QWidget*> before = imageComparisonWindows();
    action();
    DiffImageWindow found;
    onGui([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle() == TITLE && before.count(window) == 0) {
                found.window = window;
            }
        }
        // This leaves only the lambda. The other pointers stay null too, and the check on the
        // canvas below reports the failure.
        if (!found.window) {
            return;
        }
        found.canvas = childNamed<QWidget>(found.window, "_Internal_QCanvas");
        found.slider = found.window->findChild<QSlider*>();
        found.checkBox = found.window->findChild<QCheckBox*>();
        found.button = childNamed<QAbstractButton>(found.window, "_Internal_QPushButton");
        found.spacer = childNamed<QWidget>(found.window, "_Internal_QSpacer");
    });
    // The function returns a value, so it cannot use a fatal assertion. Callers must therefore
    // assert on the canvas themselves before they use the other widgets.
    EXPECT_NE(found.canvas, nullptr) << "no new comparison window";
    return found;
}

DiffImageWindow showFixtures(const Fixtures& fixtures) {
    return openedBy(
        [&] { GDiffImage::showDialog("Expected", fixtures.expected, "Actual", fixtures.actual); });
}

std::vector<std::string> labelTexts(QWidget* window) {
    std::vector<std::string> texts;
    // The texts are copied out on the GUI thread, so callers compare plain strings without
    // touching the labels again.
    onGui([&] {
        for (auto* label : window->findChildren<QLabel*>()) {
            texts.push_back(label->text().toStdString());
        }
    });
    return texts;
}

// Looks once, for the whole text. It suits labels filled when the window opens, or a check that
// nothing changed; showsLabel is for text that appears after an event.
bool hasLabel(QWidget* window, const std::string& text) {
    for (const std::string& shown : labelTexts(window)) {
        if (shown == text) {
            return true;
        }
    }
    return false;
}

// Waits until a label of the window shows the text.
bool showsLabel(QWidget* window, const std::string& text) {
    return waitUntil([&] {
        for (auto* label : window->findChildren<QLabel*>()) {
            if (label->text().toStdString() == text) {
                return true;
            }
        }
        return false;
    });
}

// What the canvas shows, as painted.
QImage shown(QWidget* canvas) {
    // The fixed ARGB32 format lets countShown read pixels the same way whatever format the grabbed
    // pixmap has.
    return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Half of 255 is 127.5 and may be rounded either way, so a blended channel may be off by up to 2.
// Exact colours are checked with countShown instead.
bool near(const QColor& color, int red, int green, int blue) {
    return std::abs(color.red() - red) <= 2 && std::abs(color.green() - green) <= 2 &&
           std::abs(color.blue() - blue) <= 2;
}

bool showsPixel(QWidget* canvas, int x, int y, int red, int green, int blue) {
    return near(pixelAt(shown(canvas), x, y), red, green, blue);
}

// The positions of the pictures' area that show the colour exactly.
int countShown(QWidget* canvas, QRgb rgb) {
    QImage image = shown(canvas);
    int count = 0;
    // The canvas may be larger than the pictures, so the loops stop at 8 by 5 and the background
    // beyond is not counted.
    for (int y = 0; y < ACTUAL_HEIGHT; y++) {
        for (int x = 0; x < ACTUAL_WIDTH; x++) {
            // Setting the alpha bits makes this a comparison of red, green and blue alone.
            count += (image.pixel(x, y) | 0xff000000) == rgb ? 1 : 0;
        }
    }
    return count;
}

void clickOn(QWidget* widget) {
    onGui([widget] { QTest::mouseClick(widget, Qt::LeftButton); });
}

// Counts the close events a window gets.
struct CloseCounter : QObject {
    int count = 0;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::Close ? 1 : 0;
        // Returning false passes the event on to the window, so counting does not keep it from
        // closing.
        return false;
    }
};

// Waits for the window to be hidden, not deleted. The pointer is still used after the close, so
// the window object has to outlive it.
bool isClosed(const DiffImageWindow& diff) {
    return waitUntil([&] { return !diff.window->isVisible(); });
}

} // namespace

TEST(GDiffImageTest, WindowHoldsTheNamesTheCountAndTheControlsInThreeRows) {
    Fixtures fixtures;
    DiffImageWindow diff = showFixtures(fixtures);
    ASSERT_NE(diff.canvas, nullptr);
    EXPECT_TRUE(hasLabel(diff.window, "Expected"));
    EXPECT_TRUE(hasLabel(diff.window, "Actual"));
    EXPECT_TRUE(hasLabel(diff.window, "(19 pixels differ)"));
    onGui([&] {
        EXPECT_TRUE(diff.window->isVisible());
        // With this attribute off, closing the comparison window does not count towards Qt's
        // decision to quit the application.
        EXPECT_FALSE(diff.window->testAttribute(Qt::WA_QuitOnClose));
        EXPECT_EQ(diff.slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(diff.slider->minimum(), 0);
        EXPECT_EQ(diff.slider->maximum(), 100);
        EXPECT_EQ(diff.slider->value(), 50);
        EXPECT_TRUE(diff.slider->isEnabled());
        // The ampersand marks the keyboard shortcut. Qt does not display it, but text() returns
        // it, here and for the button.
        EXPECT_EQ(diff.checkBox->text(), "&Highlight diffs in color: ");
        EXPECT_FALSE(diff.checkBox->isChecked());
        EXPECT_EQ(diff.button->text(), "&X");
        // A fatal assertion inside the lambda ends only the lambda, which skips the remaining
        // checks on the widgets.
        ASSERT_NE(diff.spacer, nullptr);
        EXPECT_EQ(diff.spacer->size(), QSize(20, 1));
        EXPECT_GE(diff.canvas->width(), ACTUAL_WIDTH);
        EXPECT_GE(diff.canvas->height(), ACTUAL_HEIGHT);

        QLabel* count = nullptr;
        QLabel* pixelInfo = nullptr;
        QWidget* firstRow = nullptr;
        // The rows have no names to look up, so each is found as the parent of a label it holds.
        // The pixel line is recognised by being empty, which holds until the mouse first moves
        // over the canvas.
        for (auto* label : diff.window->findChildren<QLabel*>()) {
            if (label->text() == "Expected" || label->text() == "Actual") {
                firstRow = label->parentWidget();
                EXPECT_EQ(label->parentWidget(), diff.slider->parentWidget());
            } else if (label->text().startsWith("(19")) {
                count = label;
            } else if (label->text().isEmpty()) {
                pixelInfo = label;
            }
        }
        // A label that was not found leaves its pointer null, so this must come before the parents
        // are read below.
        ASSERT_TRUE(firstRow && count && pixelInfo);
        EXPECT_TRUE(count->font().bold());
        QWidget* secondRow = count->parentWidget();
        EXPECT_EQ(diff.spacer->parentWidget(), secondRow);
        EXPECT_EQ(diff.checkBox->parentWidget(), secondRow);
        EXPECT_EQ(diff.button->parentWidget(), secondRow);
        QWidget* thirdRow = pixelInfo->parentWidget();
        EXPECT_NE(thirdRow, secondRow);
        EXPECT_NE(thirdRow, firstRow);
        // One column of rows below the picture.
        EXPECT_EQ(firstRow->parentWidget(), secondRow->parentWidget());
        EXPECT_EQ(thirdRow->parentWidget(), secondRow->parentWidget());
        // y() is relative to the parent, so these comparisons mean something only because the rows
        // were just shown to share one.
        EXPECT_LT(firstRow->y(), secondRow->y());
        EXPECT_LT(secondRow->y(), thirdRow->y());
        // The first row and the canvas need not have the same parent, so both origins are
        // converted to window coordinates before they are compared.
        EXPECT_GT(firstRow->mapTo(diff.window, QPoint(0, 0)).y(),
                  diff.canvas->mapTo(diff.window, QPoint(0, 0)).y());
    });
}

TEST(GDiffImageTest, OverlayFollowsTheSlider) {
    Fixtures fixtures;
    DiffImageWindow diff = showFixtures(fixtures);
    ASSERT_NE(diff.canvas, nullptr);
    // At 50, blue over red is half of each; actual alone over the white background is pink.
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 128, 0, 127); }));
    // Both pictures are red here, so the blend is red at any opacity.
    EXPECT_TRUE(showsPixel(diff.canvas, 0, 0, 255, 0, 0));
    EXPECT_TRUE(showsPixel(diff.canvas, 7, 4, 255, 128, 128));

    // Home moves the slider to its minimum, 0, where actual is fully transparent: position (1, 1)
    // shows the red of expected, and (7, 4), which expected does not cover, shows the white
    // background.
    sendKey(diff.slider, QEvent::KeyPress, Qt::Key_Home, "");
    EXPECT_TRUE(waitUntil([&] { return diff.slider->value() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 255, 0, 0); }));
    EXPECT_TRUE(showsPixel(diff.canvas, 7, 4, 255, 255, 255));

    // End moves the slider to 100, where actual hides expected: blue at (1, 1) and full red at (7,
    // 4).
    sendKey(diff.slider, QEvent::KeyPress, Qt::Key_End, "");
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 0, 0, 255); }));
    EXPECT_TRUE(showsPixel(diff.canvas, 7, 4, 255, 0, 0));
}

TEST(GDiffImageTest, CheckBoxSwitchesToTheHighlightViewAndBack) {
    Fixtures fixtures;
    DiffImageWindow diff = showFixtures(fixtures);
    ASSERT_NE(diff.canvas, nullptr);
    // Moving the slider away from its starting value makes the last part of the test meaningful.
    // At 50 the returning overlay would show about (128, 0, 127) at (1, 1), at 100 it shows pure
    // blue.
    sendKey(diff.slider, QEvent::KeyPress, Qt::Key_End, "");
    ASSERT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 0, 0, 255); }));

    clickOn(diff.checkBox);
    EXPECT_TRUE(waitUntil([&] { return countShown(diff.canvas, HIGHLIGHT) == DIFFERING_PIXELS; }));
    onGui([&] {
        EXPECT_TRUE(diff.checkBox->isChecked());
        EXPECT_FALSE(diff.slider->isEnabled());
    });
    // Equal positions keep the picture; every differing one is highlighted, opaque.
    EXPECT_EQ(countShown(diff.canvas, RED), ACTUAL_WIDTH * ACTUAL_HEIGHT - DIFFERING_PIXELS);
    // countShown ignores alpha, so this comparison, which includes it, is the one that shows the
    // highlight is opaque.
    EXPECT_EQ(pixelAt(shown(diff.canvas), 7, 4).rgba(), HIGHLIGHT);

    clickOn(diff.checkBox);
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 0, 0, 255); }))
        << "the overlay comes back with the opacity last chosen";
    onGui([&] { EXPECT_TRUE(diff.slider->isEnabled()); });
    EXPECT_EQ(countShown(diff.canvas, HIGHLIGHT), 0);
}

// The same file is given for both sides, so the highlight view has nothing to mark and shows the
// picture itself.
TEST(GDiffImageTest, IdenticalPicturesDifferNowhere) {
    Fixtures fixtures;
    DiffImageWindow diff =
        openedBy([&] { GDiffImage::showDialog("one", fixtures.actual, "two", fixtures.actual); });
    ASSERT_NE(diff.canvas, nullptr);
    EXPECT_TRUE(hasLabel(diff.window, "(0 pixels differ)"));
    clickOn(diff.checkBox);
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 1, 1, 0, 0, 255); }));
    EXPECT_EQ(countShown(diff.canvas, HIGHLIGHT), 0);
    // Of the 40 positions three are blue, which leaves 37 red.
    EXPECT_EQ(countShown(diff.canvas, RED), ACTUAL_WIDTH * ACTUAL_HEIGHT - 3);
}

TEST(GDiffImageTest, MouseMovesShowBothPixelsOrNone) {
    Fixtures fixtures;
    DiffImageWindow diff = showFixtures(fixtures);
    ASSERT_NE(diff.canvas, nullptr);
    struct Case {
        int x;
        int y;
        std::string line;
    };
    // The cases are a differing position, an equal one, one that only actual covers, and one
    // outside both pictures, where x is 8 + 2 = 10. Each line differs from the one before it, so
    // the wait cannot succeed on text left by the previous move.
    for (const Case& c :
         {Case{1, 1, "(x=1, y=1) expected: red actual: blue"},
          Case{0, 3, "(x=0, y=3) expected: red actual: red"},
          Case{7, 4, "(x=7, y=4) expected: (none) actual: red"},
          Case{ACTUAL_WIDTH + 2, 0, "(x=10, y=0) expected: (none) actual: (none)"}}) {
        // No button is held, so the line has to follow plain hovering and not only dragging.
        sendMouse(diff.canvas, QEvent::MouseMove, c.x, c.y, Qt::NoButton, Qt::NoButton);
        EXPECT_TRUE(showsLabel(diff.window, c.line)) << c.line;
    }
    // Presses are not moves.
    sendMouse(diff.canvas, QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    sendMouse(diff.canvas, QEvent::MouseButtonRelease, 1, 1, Qt::LeftButton, Qt::NoButton);
    // Had the press or release been handled as a move, the label would now show the line for (1,
    // 1).
    EXPECT_TRUE(hasLabel(diff.window, "(x=10, y=0) expected: (none) actual: (none)"));
}

TEST(GDiffImageTest, EscapeOnTheWindowOrAnyControlClosesIt) {
    Fixtures fixtures;
    // Escape closes the window, so every round opens a new one and builds the array of targets
    // from its widgets.
    for (int target = 0; target < 5; target++) {
        DiffImageWindow diff = showFixtures(fixtures);
        ASSERT_NE(diff.canvas, nullptr);
        QWidget* targets[] = {diff.canvas, diff.slider, diff.checkBox, diff.button, diff.window};
        sendKey(targets[target], QEvent::KeyPress, Qt::Key_A, "a");
        onGui([&] { EXPECT_TRUE(diff.window->isVisible()) << "only Escape closes it"; });
        // A filter works only for objects of its own thread.
        std::unique_ptr<CloseCounter> closes;
        onGui([&] {
            closes = std::make_unique<CloseCounter>();
            diff.window->installEventFilter(closes.get());
        });
        sendKey(targets[target], QEvent::KeyPress, Qt::Key_Escape, QString(QChar(27)));
        EXPECT_TRUE(isClosed(diff)) << target;
        int count = 0;
        // The counter is read and destroyed on the thread it was created on. Destroying it also
        // removes it from the window's event filters.
        onGui([&] {
            count = closes->count;
            closes.reset();
        });
        // Qt hands a key press that a control ignores on to its parent, so one Escape could be
        // handled at more than one level. Exactly one close event shows that it acts once.
        EXPECT_EQ(count, 1) << target;
    }
}

TEST(GDiffImageTest, ColourDialogRecoloursTheButtonAndTheHighlightsAndCancelKeepsThem) {
    Fixtures fixtures;
    DiffImageWindow diff = showFixtures(fixtures);
    ASSERT_NE(diff.canvas, nullptr);
    clickOn(diff.checkBox);
    ASSERT_TRUE(waitUntil([&] { return countShown(diff.canvas, HIGHLIGHT) == DIFFERING_PIXELS; }));

    // The answer must be set up before the click, because the click opens the dialog and what it
    // showed is read straight afterwards.
    auto seen = answerNextColorDialog(QColor(0, 0xcc, 0));
    clickOn(diff.button);
    EXPECT_EQ(seen->title, "Choose a highlight color");
    EXPECT_EQ(seen->start, QColor(0xe0, 0, 0xe0));
    EXPECT_EQ(seen->parent, diff.window);
    EXPECT_TRUE(waitUntil([&] { return countShown(diff.canvas, 0xff00cc00) == DIFFERING_PIXELS; }));
    onGui([&] {
        QPalette palette = diff.button->palette();
        // Both roles take the chosen colour, so the button's letter blends into its background and
        // the button looks like a plain swatch.
        EXPECT_EQ(palette.color(diff.button->backgroundRole()), QColor(0, 0xcc, 0));
        EXPECT_EQ(palette.color(diff.button->foregroundRole()), QColor(0, 0xcc, 0));
    });

    // An invalid colour is what Qt's colour dialog returns when it is cancelled. The dialog must
    // start from the green chosen before, and that green must stay in use.
    seen = answerNextColorDialog(QColor());
    clickOn(diff.button);
    EXPECT_EQ(seen->start, QColor(0, 0xcc, 0));
    EXPECT_EQ(countShown(diff.canvas, 0xff00cc00), DIFFERING_PIXELS);
    onGui([&] {
        EXPECT_EQ(diff.button->palette().color(diff.button->backgroundRole()), QColor(0, 0xcc, 0));
    });
}

TEST(GDiffImageTest, CanvasFormCopiesThePicturesOnce) {
    Fixtures fixtures;
    GCanvas expected(fixtures.expected);
    GCanvas actual(fixtures.actual);
    DiffImageWindow diff =
        openedBy([&] { GDiffImage::showDialog("mine", &expected, "theirs", &actual); });
    ASSERT_NE(diff.canvas, nullptr);
    EXPECT_TRUE(hasLabel(diff.window, "mine"));
    EXPECT_TRUE(hasLabel(diff.window, "theirs"));
    EXPECT_TRUE(hasLabel(diff.window, "(19 pixels differ)"));
    // A later change to a canvas is not shown.
    actual.setPixel(0, 0, 0x00ff00);
    sendMouse(diff.canvas, QEvent::MouseMove, 0, 0, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(showsLabel(diff.window, "(x=0, y=0) expected: red actual: red"));
}

TEST(GDiffImageTest, NullCanvasAndUnloadableFilesRaiseAndOpenNoWindow) {
    Fixtures fixtures;
    GCanvas canvas(fixtures.expected);
    std::string missing = fixtures.folder.path + "/missing.png";
    // This file exists but does not hold an image, so loading fails for a different reason than
    // with the missing one.
    std::string corrupt = fixtures.folder.write("corrupt.png", "not a picture");
    // The expected message comes from provoking the same failure directly, through
    // require::nonNull or a GCanvas built from the same file, so the test does not repeat the
    // wording.
    struct Case {
        std::string expectedMessage;
        std::function<void()> action;
    };
    std::vector<Case> cases = {
        {messageOf([] { require::nonNull(nullptr, "GDiffImage::constructor", "image1"); }),
         [&] { GDiffImage::showDialog("a", nullptr, "b", &canvas); }},
        {messageOf([] { require::nonNull(nullptr, "GDiffImage::constructor", "image2"); }),
         [&] { GDiffImage::showDialog("a", &canvas, "b", nullptr); }},
        {messageOf([&] { GCanvas unloadable(missing); }),
         [&] { GDiffImage::showDialog("a", fixtures.expected, "b", missing); }},
        {messageOf([&] { GCanvas unloadable(corrupt); }),
         [&] { GDiffImage::showDialog("a", corrupt, "b", fixtures.actual); }},
    };
    for (const Case& c : cases) {
        // The direct call must itself have failed. Otherwise both messages could equal PASSED and
        // the comparison would hold with nothing raised.
        ASSERT_NE(c.expectedMessage, PASSED);
        std::set<QWidget*> before = imageComparisonWindows();
        EXPECT_EQ(messageOf(c.action), c.expectedMessage);
        EXPECT_EQ(imageComparisonWindows(), before) << c.expectedMessage;
    }
}

TEST(GWindowCompareToImageTest, ComparesAFileWithTheWindowsCanvas) {
    TempFolder folder;
    std::string file = folder.path + "/expected.png";
    GWindow window(120, 90);
    onGui([&] { window.getWidget()->setAttribute(Qt::WA_QuitOnClose, false); });
    window.setColor("blue");
    window.fillRect(10, 10, 30, 20);
    // The picture is saved between the two rounds of drawing, so the file holds the blue rectangle
    // alone and the red shapes drawn afterwards make the difference.
    window.saveCanvasPixels(file);
    window.setColor("red");
    window.fillOval(60, 40, 20, 20);
    window.fillRect(0, 0, 5, 4);

    DiffImageWindow diff = openedBy([&] { window.compareToImage(file); });
    ASSERT_NE(diff.canvas, nullptr);
    EXPECT_TRUE(hasLabel(diff.window, "expected output"));
    EXPECT_TRUE(hasLabel(diff.window, "your output"));
    // The count, taken independently from the saved picture and the window's pixels.
    QImage expected(QString::fromStdString(file));
    int differing = 0;
    for (int y = 0; y < expected.height(); y++) {
        for (int x = 0; x < expected.width(); x++) {
            // The mask drops the alpha bits on both sides, leaving only red, green and blue to
            // compare.
            differing += (expected.pixel(x, y) & 0xffffff) !=
                                 (static_cast<QRgb>(window.getPixel(x, y)) & 0xffffff)
                             ? 1
                             : 0;
        }
    }
    // The 5 by 4 rectangle accounts for 20 pixels. How many the oval adds depends on how its edge
    // is drawn, so this is only a lower bound, which also rules out a count of zero.
    EXPECT_GE(differing, 20);
    EXPECT_TRUE(hasLabel(diff.window, "(" + std::to_string(differing) + " pixels differ)"));
    // The window's canvas is the actual picture: at 100 it shows the new shapes.
    sendKey(diff.slider, QEvent::KeyPress, Qt::Key_End, "");
    EXPECT_TRUE(waitUntil([&] { return showsPixel(diff.canvas, 2, 2, 255, 0, 0); }));
    // This position lies in the blue rectangle, which was drawn before the save and so is in both
    // pictures.
    EXPECT_TRUE(showsPixel(diff.canvas, 20, 20, 0, 0, 255));
    sendMouse(diff.canvas, QEvent::MouseMove, 2, 2, Qt::NoButton, Qt::NoButton);
    // Nothing had been drawn at (2, 2) when the file was saved, so expected shows the white
    // background there.
    EXPECT_TRUE(showsLabel(diff.window, "(x=2, y=2) expected: white actual: red"));

    std::string missing = folder.path + "/missing.png";
    std::set<QWidget*> before = imageComparisonWindows();
    // The failure must read the same as when a canvas is built from the missing file directly, and
    // must open no window.
    EXPECT_EQ(messageOf([&] { window.compareToImage(missing); }),
              messageOf([&] { GCanvas unloadable(missing); }));
    EXPECT_EQ(imageComparisonWindows(), before);
}
