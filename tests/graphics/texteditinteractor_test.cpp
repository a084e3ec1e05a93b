// What the text area and the browser pane share, checked on both.
#include "graphics/gtexteditinteractor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/gbrowserpane.h"
#include "graphics/gtextarea.h"

// The fixture holds no state. Each test body builds its own widget from TypeParam, so text, cursor
// and selection cannot carry over from one test to the next.
template <typename Interactor>
class TextEditInteractorTest : public ::testing::Test {};

using TextEditInteractors = ::testing::Types<GTextArea, GBrowserPane>;
TYPED_TEST_SUITE(TextEditInteractorTest, TextEditInteractors);

TYPED_TEST(TextEditInteractorTest, CursorAndSelection) {
    TypeParam widget;
    widget.setText("abcdef");
    // With nothing selected, both ends report -1 and not the cursor position, while the length is
    // 0 and the text empty.
    EXPECT_EQ(widget.getSelectionStart(), -1);
    EXPECT_EQ(widget.getSelectionEnd(), -1);
    EXPECT_EQ(widget.getSelectionLength(), 0);
    EXPECT_EQ(widget.getSelectedText(), "");

    widget.select(2, 3);
    // select takes a start and a length, but the reported end is exclusive: 2 + 3 = 5, so indexes
    // 2, 3 and 4 are covered.
    EXPECT_EQ(widget.getSelectionStart(), 2);
    EXPECT_EQ(widget.getSelectionEnd(), 5);
    EXPECT_EQ(widget.getSelectionLength(), 3);
    EXPECT_EQ(widget.getSelectedText(), "cde");

    widget.clearSelection();
    EXPECT_EQ(widget.getSelectionStart(), -1);
    // Clearing leaves the cursor at the end of the old selection, 5, and does not return it to the
    // start.
    EXPECT_EQ(widget.getCursorPosition(), 5);

    widget.setCursorPosition(1);
    // Passing true extends the selection from the old position: the anchor stays at 1 and the
    // cursor goes to 4, which covers indexes 1 to 3.
    widget.setCursorPosition(4, true);
    EXPECT_EQ(widget.getSelectedText(), "bcd");

    widget.selectAll();
    EXPECT_EQ(widget.getSelectedText(), "abcdef");
    // Moving the cursor without extending drops the selection that selectAll made.
    widget.moveCursorToStart();
    EXPECT_EQ(widget.getCursorPosition(), 0);
    EXPECT_EQ(widget.getSelectionLength(), 0);
    widget.moveCursorToEnd();
    EXPECT_EQ(widget.getCursorPosition(), 6);
}

TYPED_TEST(TextEditInteractorTest, EditingAndWrapping) {
    TypeParam widget;
    widget.setEditable(false);
    EXPECT_FALSE(widget.isEditable());
    widget.setEditable(true);
    EXPECT_TRUE(widget.isEditable());
    widget.setLineWrap(false);
    EXPECT_FALSE(widget.isLineWrap());
    widget.setLineWrap(true);
    EXPECT_TRUE(widget.isLineWrap());
}

TYPED_TEST(TextEditInteractorTest, NegativeIndexesAreArgumentErrorsThatChangeNothing) {
    TypeParam widget;
    widget.setText("abcdef");
    widget.setCursorPosition(3);
    // The select messages start with the widget's own type name, so the expected text differs
    // between the two instantiations.
    const std::string type = widget.getType();
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        // Both name the text area here.
        {[&] { widget.setCursorPosition(-1); },
         "TextArea::setCursorPosition:  index must be non-negative but was -1"},
        {[&] { widget.select(-1, 2); },
         type + "::select:  startIndex must be non-negative but was -1"},
        {[&] { widget.select(1, -2); }, type + "::select:  length must be non-negative but was -2"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    // The cursor is still at 3 and nothing is selected, so a rejected index must be caught before
    // the widget is touched.
    EXPECT_EQ(widget.getCursorPosition(), 3);
    EXPECT_EQ(widget.getSelectionStart(), -1);
}
