/*
 * Checks that clipboard text survives being set and read from both the test's own thread and the
 * GUI thread, and that key presses are recognised as copy, cut or paste. The round trip uses the
 * real clipboard, state shared with other programs, so each read depends on the set before it and
 * the earlier contents are lost. The key checks need no clipboard, only a QKeyEvent built on the
 * stack.
 */
#include "graphics/gclipboard.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>

#include "collections/errormessage.h"
#include "graphics/gthread.h"

namespace {

// One key press and the answer expected from each of the three key tests. No row in the table
// below expects more than one of them to be true.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool copy;
    bool cut;
    bool paste;
};

} // namespace

TEST(GClipboardTest, TextRoundTripsFromEitherThread) {
    // Umlauts and a line break must survive the conversion to Qt's text type and back.
    GClipboard::set("grüße\nzwei Zeilen");
    EXPECT_EQ(GClipboard::get(), "grüße\nzwei Zeilen");

    std::string seenOnGui;
    // The lambda writes to a local by reference and the next lines read it, so this call must not
    // return before the lambda has finished.
    GThread::runOnQtGuiThread([&seenOnGui] {
        seenOnGui = GClipboard::get();
        GClipboard::set("from the GUI thread");
    });
    EXPECT_EQ(seenOnGui, "grüße\nzwei Zeilen");
    EXPECT_EQ(GClipboard::get(), "from the GUI thread");

    GClipboard::set("");
    EXPECT_EQ(GClipboard::get(), "");
}

TEST(GClipboardTest, KeyTests) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Extra modifiers do not spoil a match: Meta+Alt+X still cuts and Ctrl+Shift+V still pastes.
    // Alt or Shift alone is not enough for a letter, and Insert and Delete count only with the
    // right modifier.
    const KeyCase cases[] = {
        {Qt::Key_C, ctrl, true, false, false},
        {Qt::Key_C, meta, true, false, false},
        {Qt::Key_Insert, ctrl, true, false, false},
        {Qt::Key_X, ctrl, false, true, false},
        {Qt::Key_X, meta | Qt::AltModifier, false, true, false},
        {Qt::Key_Delete, shift, false, true, false},
        {Qt::Key_V, ctrl, false, false, true},
        {Qt::Key_V, ctrl | shift, false, false, true},
        {Qt::Key_V, meta, false, false, true},
        {Qt::Key_Insert, shift, false, false, true},
        {Qt::Key_Insert, none, false, false, false},
        {Qt::Key_Delete, none, false, false, false},
        {Qt::Key_C, none, false, false, false},
        {Qt::Key_X, shift, false, false, false},
        {Qt::Key_V, Qt::AltModifier, false, false, false},
        {Qt::Key_A, ctrl, false, false, false},
    };
    for (const KeyCase& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        // Adds the key combination to failure messages, since all rows share the same three
        // checks.
        SCOPED_TRACE(QKeySequence(c.key | int(c.modifiers)).toString().toStdString());
        EXPECT_EQ(GClipboard::isCopy(&event), c.copy);
        EXPECT_EQ(GClipboard::isCut(&event), c.cut);
        EXPECT_EQ(GClipboard::isPaste(&event), c.paste);
    }
}

TEST(GClipboardTest, NullKeyEventIsAnArgumentError) {
    // A null event raises an error instead of answering false, and the message names the function
    // that was called.
    EXPECT_EQ(messageOf([] { GClipboard::isCopy(nullptr); }),
              "GClipboard::isCopy:  event must be non-null");
    EXPECT_EQ(messageOf([] { GClipboard::isCut(nullptr); }),
              "GClipboard::isCut:  event must be non-null");
    EXPECT_EQ(messageOf([] { GClipboard::isPaste(nullptr); }),
              "GClipboard::isPaste:  event must be non-null");
}
