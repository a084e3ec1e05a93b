/*
 * Checks a text area against the QTextEdit it wraps: its size in character cells, plain, formatted
 * and HTML text, the events that edits, keys, mouse and scrolling fire, and what happens when the
 * area or its widget is destroyed first. Tests of events need a visible widget and mostly use a
 * fixture that shows one. The area does not delete its widget, so a test that shows one takes the
 * pointer first, destroys the area and then deletes the widget on the GUI thread.
 */
#include "graphics/gtextarea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <memory>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

// The cast is unchecked and relies on the area's widget being a QTextEdit. Fetching the pointer
// needs no onGui, but callers use it inside one.
QTextEdit* editOf(const GTextArea& area) {
    return static_cast<QTextEdit*>(area.getWidget());
}

// The character format of the character at a position.
QTextCharFormat formatAt(const GTextArea& area, int position) {
    QTextCharFormat format;
    onGui([&] {
        QTextCursor cursor(editOf(area)->document());
        // QTextCursor::charFormat describes the character before the cursor, so the format of
        // character 0 is read with the cursor at 1.
        cursor.setPosition(position + 1);
        format = cursor.charFormat();
    });
    return format;
}

// A shown text area; events only fire from a visible widget.
class ShownTextArea : public ::testing::Test {
protected:
    void SetUp() override {
        area = std::make_unique<GTextArea>("");
        showTopLevel(area->getWidget());
    }

    void TearDown() override {
        // The pointer has to be read before the reset, after which nothing else here leads to the
        // widget.
        QWidget* widget = area->getWidget();
        area.reset();
        onGui([widget] { delete widget; });
    }

    void typeOnGui(const QString& text) {
        // Sends real key events, so read-only mode and key listeners apply as they would for a
        // user, unlike with appendText.
        onGui([this, text] { QTest::keyClicks(editOf(*area), text); });
    }

    std::unique_ptr<GTextArea> area;
    EventLog log;
};

// Parent that records the context-menu requests passed up to it.
class MenuRecorder : public QWidget {
public:
    int requests = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        requests++;
        // Accepting the event stops it from travelling further up the chain of parents.
        event->accept();
    }
};

} // namespace

TEST(GTextAreaTest, ConstructionNamesWidgetAndStartsHidden) {
    GTextArea area("hello");
    EXPECT_EQ(area.getType(), "GTextArea");
    EXPECT_EQ(area.getText(), "hello");
    EXPECT_EQ(area.getWidget()->objectName().toStdString(),
              "_Internal_QTextEdit_" + std::to_string(area.getID()));
    EXPECT_FALSE(area.isVisible());
    EXPECT_TRUE(area.isEditable());
    EXPECT_TRUE(area.isLineWrap());
    EXPECT_TRUE(area.isContextMenuEnabled());
    // Starts as the opposite of the expected value, so the check cannot pass without the widget
    // having been read.
    bool undo = true;
    onGui([&] { undo = editOf(area)->document()->isUndoRedoEnabled(); });
    EXPECT_FALSE(undo);
}

TEST(GTextAreaTest, SizeInCharacterCells) {
    // Zero is the smallest size allowed and gives an empty preferred size without any margin.
    GTextArea empty(0, 0);
    EXPECT_EQ(empty.getPreferredSize().width, 0);
    EXPECT_EQ(empty.getPreferredSize().height, 0);

    GTextArea area(20, 80);
    QFontMetrics metrics(area.getWidget()->font());
    GDimension cell = area.getRowColumnSize();
    // The cell width is the average over ten letters and may be fractional. If ten take 84 pixels,
    // a cell is 8.4 wide and 80 columns are 672; rounding to 8 first would give 640.
    EXPECT_DOUBLE_EQ(cell.width, metrics.horizontalAdvance("mmmmmmmmmm") / 10.0);
    EXPECT_DOUBLE_EQ(cell.height, metrics.lineSpacing() + 2);
    EXPECT_EQ(area.getPreferredSize().width, static_cast<int>(cell.width * 80));
    EXPECT_EQ(area.getHeight(), static_cast<int>(cell.height * 20));
    EXPECT_EQ(area.getRows(), 20);
    EXPECT_EQ(area.getColumns(), 80);

    // Each of the two setters must keep the other dimension, so both are read back after each
    // call.
    area.setRows(5);
    EXPECT_EQ(area.getRows(), 5);
    EXPECT_EQ(area.getColumns(), 80);
    area.setColumns(30);
    EXPECT_EQ(area.getRows(), 5);
    EXPECT_EQ(area.getColumns(), 30);
}

TEST(GTextAreaTest, NegativeSizesAndPositionsAreArgumentErrors) {
    GTextArea area("abc");
    // The constructor's error carries the name setRowsColumns, while setRows and setColumns report
    // under their own names and speak of a value.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { GTextArea bad(-1, 5); },
         "GTextArea::setRowsColumns:  rows must be non-negative but was -1"},
        {[&] { area.setRowsColumns(3, -2); },
         "GTextArea::setRowsColumns:  columns must be non-negative but was -2"},
        {[&] { area.setRows(-1); }, "GTextArea::setRows:  value must be non-negative but was -1"},
        {[&] { area.setColumns(-3); },
         "GTextArea::setColumns:  value must be non-negative but was -3"},
    };
    for (const auto& [action, message] : cases) {
        EXPECT_EQ(messageOf(action), message);
    }
    // Rejected calls must leave the area as it was; a selection start of -1 stands for no
    // selection.
    EXPECT_EQ(area.getText(), "abc");
    EXPECT_EQ(area.getSelectionStart(), -1);
}

TEST(GTextAreaTest, SelectedTextAcrossLinesIsPartOfPlainText) {
    GTextArea area("");
    area.appendText("one\ntwo");
    // The arguments are a start and a length: from index 2 the three characters are e, the line
    // break and t. Qt's own selected text separates lines with a paragraph separator, so it cannot
    // be passed on as it is.
    area.select(2, 3);
    EXPECT_EQ(area.getSelectedText(), "e\nt");
}

TEST(GTextAreaTest, AppendFormattedTextSetsColourAndWeightOnly) {
    GTextArea area("");
    area.setFont("Monospaced-13");
    QFont before;
    onGui([&] { before = editOf(area)->font(); });

    // The stars leave family and size open, so only the weight is taken from this font. The checks
    // below make sure that neither of the other two was written into the text's format.
    area.appendFormattedText("red", "red", "*-*-Bold");
    area.appendFormattedText("blue", "#0000FF", "");
    area.appendFormattedText("plain", "", "");
    EXPECT_EQ(area.getText(), "redblueplain");

    QTextCharFormat red = formatAt(area, 0);
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(red.fontWeight(), QFont::Bold);
    EXPECT_FALSE(red.hasProperty(QTextFormat::FontFamily));
    EXPECT_FALSE(red.hasProperty(QTextFormat::FontPointSize));

    // Position 3 is the first letter after "red", and 7 the first after "redblue". The normal
    // weight at both shows that bold does not carry over to later formatted text.
    QTextCharFormat blue = formatAt(area, 3);
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(blue.fontWeight(), QFont::Normal);

    QTextCharFormat plain = formatAt(area, 7);
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    // The cursor ends up behind the last character: 3 + 4 + 5 = 12.
    EXPECT_EQ(area.getCursorPosition(), 12);

    // The colour is rejected before anything is inserted, so the text below is unchanged.
    EXPECT_EQ(messageOf([&] { area.appendFormattedText("x", "notacolour", ""); }),
              "GColor::convertColorToRGB: Undefined color - \"notacolour\"");
    EXPECT_EQ(area.getText(), "redblueplain");
}

TEST(GTextAreaTest, AppendTextContinuesTheFormatAtTheEnd) {
    GTextArea area("");
    area.appendFormattedText("red", "red", "");
    area.appendText(" more");
    EXPECT_EQ(area.getText(), "red more");
    // In "red more" position 5 is the o of the appended word. It is red because appendText goes on
    // with the format at the end of the text, whereas appendFormattedText starts afresh.
    EXPECT_EQ(formatAt(area, 5).foreground().color(), QColor(255, 0, 0));
}

TEST(GTextAreaTest, AppendHtmlKeepsEarlierText) {
    GTextArea area("");
    area.appendFormattedText("a < b", "red", "");
    area.appendHtml("<b>bold</b>");
    std::string text = area.getText();
    // The earlier text contains a bare less-than sign, which could be lost if the whole content
    // were parsed again together with the new HTML.
    EXPECT_EQ(text.find("a < b"), 0u);
    EXPECT_NE(text.find("bold"), std::string::npos);
    EXPECT_EQ(formatAt(area, 0).foreground().color(), QColor(255, 0, 0));
    // The position is searched for, because the fragment may begin on a line of its own.
    int boldAt = static_cast<int>(text.find("bold"));
    EXPECT_EQ(formatAt(area, boldAt).fontWeight(), QFont::Bold);
}

TEST(GTextAreaTest, SetTextLeavesRichTextToQtAndHtmlRoundTrips) {
    GTextArea area("");
    area.setText("<b>bold</b>");
    EXPECT_EQ(area.getText(), "bold");
    // Qt decides whether a text looks like markup. The bold tag above is interpreted, while this
    // lone less-than sign and ampersand stay literal.
    area.setText("a < b & c");
    EXPECT_EQ(area.getText(), "a < b & c");
    area.setHtml("<p>x<i>y</i></p>");
    EXPECT_EQ(area.getText(), "xy");
    // Qt writes out a document of its own, with styles in place of the original tags, so the test
    // looks for the italic style and not for the i element.
    EXPECT_NE(area.getHtml().find("font-style:italic"), std::string::npos);
    area.clearText();
    EXPECT_EQ(area.getText(), "");
}

TEST(GTextAreaTest, StateSetters) {
    GTextArea area("");
    area.setPlaceholder("type here");
    EXPECT_EQ(area.getPlaceholder(), "type here");
    area.setContextMenuEnabled(false);
    EXPECT_FALSE(area.isContextMenuEnabled());
}

TEST_F(ShownTextArea, EveryChangeFiresTextChangeThenStateChange) {
    // Both listeners write to one log, so the order between the two kinds of event can be checked.
    area->setTextChangeListener(log.listener());
    area->setEventListener("statechange", log.listener());
    area->appendText("a");
    area->appendFormattedText("b", "blue", "");
    area->setText("c");
    area->clearText();
    // Four changes with two events each make eight. More are accepted, since one call may change
    // the document in several steps, but the pairs must still alternate.
    ASSERT_GE(log.names.size(), 8u);
    for (size_t i = 0; i < log.names.size(); i += 2) {
        EXPECT_EQ(log.names[i], "textchange");
        EXPECT_EQ(log.names[i + 1], "statechange");
        // A text change is reported as a typed key even when the program made it.
        EXPECT_EQ(log.events[i].getEventClass(), KEY_EVENT);
        EXPECT_EQ(log.events[i].getEventType(), KEY_TYPED);
        EXPECT_EQ(log.events[i + 1].getEventType(), STATE_CHANGED);
        EXPECT_EQ(log.events[i].getSource(), area.get());
    }
    EXPECT_TRUE(log.allOnGuiThread);
}

TEST_F(ShownTextArea, NoTextChangeWithoutListenerOrWithEventsOff) {
    // A statechange listener alone hears nothing: the event is fired only along with a textchange
    // that has a listener.
    area->setEventListener("statechange", log.listener());
    area->appendText("a");
    EXPECT_TRUE(log.names.empty());

    area->setTextChangeListener(log.listener());
    area->setEventsEnabled(false);
    area->appendText("b");
    area->clearText();
    EXPECT_TRUE(log.names.empty());

    area->setEventsEnabled(true);
    // The statechange listener is still registered, but without its textchange partner it goes
    // silent again.
    area->removeTextChangeListener();
    area->appendText("c");
    EXPECT_TRUE(log.names.empty());
}

TEST(GTextAreaTest, HiddenTextAreaFiresNothing) {
    GTextArea area("");
    EventLog log;
    area.setTextChangeListener(log.listener());
    area.appendText("x");
    EXPECT_TRUE(log.names.empty());
}

TEST_F(ShownTextArea, ReadOnlyRefusesTypingButStillAppends) {
    typeOnGui("ab");
    EXPECT_EQ(area->getText(), "ab");
    area->setEditable(false);
    typeOnGui("cd");
    EXPECT_EQ(area->getText(), "ab");
    // Read-only mode holds back the user, not the program, so both kinds of append still go
    // through.
    area->appendText("e");
    area->appendFormattedText("f", "red", "");
    EXPECT_EQ(area->getText(), "abef");
}

TEST_F(ShownTextArea, KeyListenerSeesKeysAndIgnoreKeepsThemFromTheText) {
    area->setKeyListener([this](GEvent event) {
        log.names.push_back(event.getName());
        if (event.getKeyChar() == 'x') {
            // The listener gets its event by value, yet ignoring that copy still keeps the key
            // from the text.
            event.ignore();
        }
    });
    typeOnGui("axb");
    EXPECT_EQ(area->getText(), "ab");
    // The ignored x is missing from the text but not from the log, so three keys give three pairs
    // of names.
    EXPECT_EQ(log.names, (std::vector<std::string>{"keypress", "keyrelease", "keypress",
                                                   "keyrelease", "keypress", "keyrelease"}));
}

TEST_F(ShownTextArea, MouseListenerCoversPressAndReleaseAndCanKeepTheCursor) {
    area->setSize(200, 60);
    area->setText("abcdef");
    // Starts the cursor away from the end of the text, so that a click that moves it can be
    // noticed.
    area->setCursorPosition(0);
    area->setMouseListener([this](GEvent event) {
        log.names.push_back(event.getName());
        event.ignore();
    });
    // One setter registers for two event names, and click is not among them.
    EXPECT_TRUE(area->hasEventListener("mousepress"));
    EXPECT_TRUE(area->hasEventListener("mouserelease"));
    EXPECT_FALSE(area->hasEventListener("click"));

    // Right of the only line: a click there puts the cursor at the end.
    auto clickRightOfText = [this] {
        onGui([this] {
            // In a QTextEdit mouse events arrive at the viewport. The point is inside the width of
            // 200 set above.
            QTest::mouseClick(editOf(*area)->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(180, 5));
        });
    };
    clickRightOfText();
    EXPECT_EQ(log.names, (std::vector<std::string>{"mousepress", "mouserelease"}));
    EXPECT_EQ(area->getCursorPosition(), 0);

    area->removeMouseListener();
    // The same click now moves the cursor to 6, which proves that the 0 above came from ignoring
    // the event and not from a click that missed.
    clickRightOfText();
    EXPECT_EQ(area->getCursorPosition(), 6);
}

TEST_F(ShownTextArea, ScrollingFiresScrollWithTheNewValue) {
    area->setSize(200, 60);
    std::string lines;
    for (int i = 0; i < 100; i++) {
        lines += "line " + std::to_string(i) + "\n";
    }
    area->appendText(lines);
    // Goes back to the top before the listener is set, so that the wheel has room to scroll down
    // and the log starts empty.
    area->scrollToTop();
    area->setEventListener("scroll", log.listener());

    // A negative delta scrolls towards the end of the text; 120 is one notch of an ordinary wheel.
    sendWheel(editOf(*area)->viewport(), QPoint(0, -120));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.names.back(), "scroll");
    EXPECT_EQ(log.events.back().getEventType(), SCROLL_SCROLLED);
    int value = 0;
    onGui([&] { value = editOf(*area)->verticalScrollBar()->value(); });
    EXPECT_GT(value, 0);
    // In a scroll event the y coordinate carries the scroll bar's value, not a mouse position.
    EXPECT_EQ(log.events.back().getY(), value);

    area->scrollToBottom();
    int maximum = 0;
    onGui([&] { maximum = editOf(*area)->verticalScrollBar()->maximum(); });
    EXPECT_EQ(log.events.back().getY(), maximum);
    area->scrollToTop();
    EXPECT_EQ(log.events.back().getY(), 0);
}

TEST(GTextAreaTest, ContextMenuRequests) {
    MenuRecorder* parent = nullptr;
    onGui([&] { parent = new MenuRecorder(); });
    auto area = std::make_unique<GTextArea>("text", parent);
    QTextEdit* edit = editOf(*area);
    auto requestMenu = [edit] {
        bool accepted = false;
        onGui([&] {
            QWidget* viewport = edit->viewport();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    viewport->mapToGlobal(QPoint(5, 5)));
            // sendEvent returns only once the event has been handled, so the flag read next is
            // final and the event can live on the stack.
            QApplication::sendEvent(viewport, &event);
            accepted = event.isAccepted();
        });
        return accepted;
    };
    auto popupShown = [] {
        bool shown = false;
        onGui([&] {
            QWidget* popup = QApplication::activePopupWidget();
            // Noted before the popup is closed; closing it keeps an open menu from being counted
            // by the next check.
            shown = popup != nullptr;
            if (popup) {
                popup->close();
            }
        });
        return shown;
    };

    // While the menu is enabled the area takes the request itself, so the parent hears nothing,
    // and without a listener no menu opens either.
    EXPECT_TRUE(requestMenu());
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(parent->requests, 0);

    area->setContextMenuEnabled(false);
    requestMenu();
    EXPECT_FALSE(popupShown());
    // Once disabled, the request passes through the text edit and reaches the parent, still
    // without a menu.
    EXPECT_EQ(parent->requests, 1);

    // Without its owner the text edit shows Qt's own menu.
    area.reset();
    showTopLevel(parent);
    requestMenu();
    EXPECT_TRUE(popupShown());
    // The text edit is a child of this parent and is deleted along with it, so it needs no delete
    // of its own.
    onGui([&] { delete parent; });
}

TEST(GTextAreaTest, DestroyedOwnerLeavesAWidgetThatFiresNothing) {
    auto area = std::make_unique<GTextArea>("");
    EventLog log;
    area->setTextChangeListener(log.listener());
    QTextEdit* edit = editOf(*area);
    showTopLevel(edit);
    // Only the area goes. The widget must keep working as a plain text edit and must no longer
    // call the listener that was set through the area.
    area.reset();
    onGui([edit] { QTest::keyClicks(edit, "still works"); });
    std::string text;
    onGui([&] { text = edit->toPlainText().toStdString(); });
    EXPECT_EQ(text, "still works");
    EXPECT_TRUE(log.names.empty());
    onGui([edit] { delete edit; });
}

TEST(GTextAreaTest, AreaDeletedByItsTextChangeListenerFiresNoStateChange) {
    // A raw pointer, because the listener below deletes the area while the area is reporting an
    // event.
    auto* area = new GTextArea("");
    QTextEdit* edit = editOf(*area);
    showTopLevel(edit);
    int stateChanges = 0;
    area->setEventListener("statechange", [&stateChanges] { stateChanges++; });
    area->setTextChangeListener([&area] {
        delete area;
        area = nullptr;
    });
    // Changing the text fires textchange, whose listener deletes the area. The statechange that
    // would follow must not be sent, as its source no longer exists.
    onGui([edit] { edit->setPlainText("gone"); });
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(stateChanges, 0);
    onGui([edit] { delete edit; });
}

TEST(GTextAreaTest, WidgetDeletedByQtIsForgotten) {
    GTextArea area("");
    QWidget* widget = area.getWidget();
    // Deletes the widget behind the area's back. Both getters must then return null, or the area
    // would be left with a dangling pointer when it goes out of scope.
    onGui([widget] { delete widget; });
    EXPECT_EQ(area.getWidget(), nullptr);
    EXPECT_EQ(area.getInternalWidget(), nullptr);
}
