/*
 * Tests a text field in its three forms: a plain line edit for text, and spin boxes for whole and
 * for real numbers. The helpers reach the Qt widget behind a field to read what its public methods
 * do not show, and do so inside onGui. Tests of events first put the field in a visible container,
 * then send keys or change the text and compare the names an EventLog collected, in order. The
 * other tests work on a field that is never shown.
 */
#include "graphics/gtextfield.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCompleter>
#include <QFontMetrics>
#include <QStringListModel>
#include <QWidget>

#include "collections/errormessage.h"
#include "graphics/gcontainer.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

// A field shown in a container, so that its events are delivered.
struct ShownField {
    // Takes ownership of the pointer, so pass a freshly allocated field and do not delete it
    // elsewhere.
    explicit ShownField(GTextField* shown)
        : container(GContainer::LAYOUT_FLOW_HORIZONTAL), field(shown) {
        container.add(shown);
        // Shown on its own: the last window, its default parent, may be hidden.
        showTopLevel(container.getWidget());
    }
    // Declared before the field so that it is destroyed after it: members go in reverse order, and
    // the field leaves while its container still exists.
    GContainer container;
    std::unique_ptr<GTextField> field;
};

// Tries the two spin box types first, because the last cast is unchecked and right only for a
// plain field. Another kind of widget would need its own branch above that cast. The casts name
// the _Internal_ types because lineEdit() is protected in Qt's own spin box base class.
QLineEdit* lineEditOf(GTextField& field) {
    if (auto* spin = dynamic_cast<_Internal_QSpinBox*>(field.getWidget())) {
        return spin->lineEdit();
    }
    if (auto* spin = dynamic_cast<_Internal_QDoubleSpinBox*>(field.getWidget())) {
        return spin->lineEdit();
    }
    return static_cast<QLineEdit*>(field.getWidget());
}

// Needs a field whose line edit has a completer backed by a QStringListModel, so call it after
// setAutocompleteList. The local list is filled by reference, which relies on onGui finishing the
// lambda before it returns.
QStringList completions(GTextField& field) {
    QStringList list;
    onGui([&] {
        QCompleter* completer = lineEditOf(field)->completer();
        list = static_cast<QStringListModel*>(completer->model())->stringList();
    });
    return list;
}

// Sets the prefix on the completer directly, so no key events or popup are needed. The result is
// the first match in the completer's order, or an empty string if nothing matches.
QString completionFor(GTextField& field, const QString& prefix) {
    QString result;
    onGui([&] {
        QCompleter* completer = lineEditOf(field)->completer();
        completer->setCompletionPrefix(prefix);
        result = completer->currentCompletion();
    });
    return result;
}

} // namespace

TEST(GTextFieldTest, APlainFieldStartsHiddenEmptyAndFree) {
    GTextField field("", 0, nullptr);
    EXPECT_EQ(field.getType(), "GTextField");
    EXPECT_EQ(field.getInputType(), GTextField::INPUT_TEXT);
    EXPECT_FALSE(field.isVisible());
    EXPECT_EQ(field.getText(), "");
    // QWIDGETSIZE_MAX is Qt's default, so a width of 0 in the constructor means no limit. Calling
    // setCharsWide(0) later is different: it does set the width to 0.
    EXPECT_EQ(field.getWidget()->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(field.getWidget()->objectName().toStdString(),
              "_Internal_QLineEdit_" + std::to_string(field.getID()));
    EXPECT_NE(field.getBackgroundInt(), field.getForegroundInt());
    EXPECT_EQ(field.getMaxLength(), 0);
    EXPECT_TRUE(field.isEditable());
}

TEST(GTextFieldTest, NumberFieldsCheckTheirRangeFirst) {
    EXPECT_EQ(messageOf([] { GTextField(5, 0, 3, 1, nullptr); }),
              "GTextField::constructor:  value must be between 0 and 3 inclusive but was 5");
    // The value 1 also lies outside these bounds, yet the message is about the bounds, so min and
    // max are compared before the value is checked against them.
    EXPECT_EQ(messageOf([] { GTextField(1, 3, 0, 1, nullptr); }),
              "GTextField::constructor:  value min (3) cannot be greater than max (0)");
    EXPECT_EQ(messageOf([] { GTextField(1.0, 2.5, 1.0, 0.1, nullptr); }),
              "GTextField::constructor:  value min (2.500000) cannot be greater than max "
              "(1.000000)");
}

TEST(GTextFieldTest, NumberFieldsShowTheirValueInASpinBox) {
    GTextField whole(7, 0, 1000, 5);
    EXPECT_EQ(whole.getInputType(), GTextField::INPUT_INTEGER);
    EXPECT_EQ(whole.getText(), "7");
    EXPECT_EQ(whole.getValueAsInteger(), 7);
    // 4 is also the number of digits in the maximum, 1000. The limit is not fixed: setMaxLength
    // replaces it with 12 below.
    EXPECT_EQ(whole.getMaxLength(), 4);
    EXPECT_EQ(whole.getWidget()->objectName().toStdString(),
              "_Internal_QSpinBox_" + std::to_string(whole.getID()));
    onGui([&] { EXPECT_EQ(static_cast<QSpinBox*>(whole.getWidget())->singleStep(), 5); });

    GTextField real(0.5, 0.0, 1.5, 0.25);
    EXPECT_EQ(real.getInputType(), GTextField::INPUT_REAL);
    EXPECT_EQ(real.getValueAsDouble(), 0.5);
    EXPECT_EQ(real.getMaxLength(), 8);

    real.setEditable(false);
    EXPECT_FALSE(real.isEditable());
    whole.setMaxLength(12);
    EXPECT_EQ(whole.getMaxLength(), 12);
}

TEST(GTextFieldTest, ValuesConvertToAndFromText) {
    GTextField field;
    field.setText("  x");
    // The first character is taken without trimming, so "  x" gives a space and not 'x'. Empty
    // text gives the null character instead of an error.
    EXPECT_EQ(field.getValueAsChar(), ' ');
    field.setText("");
    EXPECT_EQ(field.getValueAsChar(), '\0');
    field.setText(" ");
    EXPECT_TRUE(field.valueIsChar());

    // The explicit std::string matters: a bare literal is a pointer, which converts to bool in
    // preference to std::string. The blanks around 42 are accepted when the text is read as an
    // integer.
    field.setValue(std::string(" 42 "));
    EXPECT_TRUE(field.valueIsInteger());
    EXPECT_TRUE(field.valueIsInt());
    EXPECT_EQ(field.getValueAsInteger(), 42);
    EXPECT_EQ(field.getValueAsInt(), 42);
    field.setText("4x");
    EXPECT_FALSE(field.valueIsInteger());
    // The error comes from the string conversion, so its message carries no GTextField prefix.
    EXPECT_EQ(messageOf([&] { field.getValueAsInteger(); }),
              "stringToInteger: Illegal integer format: \"4x\"");

    field.setValue(true);
    EXPECT_EQ(field.getText(), "true");
    EXPECT_TRUE(field.valueIsBool());
    EXPECT_TRUE(field.getValueAsBool());
    field.setValue(-7);
    EXPECT_EQ(field.getValue(), "-7");
    field.setValue(2.5);
    EXPECT_TRUE(field.valueIsDouble());
    EXPECT_TRUE(field.valueIsReal());
    EXPECT_EQ(field.getValueAsDouble(), 2.5);
    field.setValue('q');
    EXPECT_EQ(field.getText(), "q");
}

TEST(GTextFieldTest, ReturnFiresActionOrKeypressNeverBoth) {
    ShownField shown(new GTextField("abc"));
    GTextField& field = *shown.field;
    EventLog log;
    field.setKeyListener(log.listener());
    // No action listener is set yet, so Return is reported to the key listener like another key.
    sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_Return, "\r");
    EXPECT_EQ(log.names, (std::vector<std::string>{"keypress"}));

    log.names.clear();
    field.setActionCommand("go");
    field.setActionListener(log.listener());
    // Key_Enter is the keypad's key and counts as Return. The key listener is still set, yet
    // neither press logs "keypress" once an action listener is present: Enter logs "action", and
    // 'a' is typed without an event.
    sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_Enter, "\r");
    sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_A, "a");
    EXPECT_EQ(log.names, (std::vector<std::string>{"action"}));
    EXPECT_EQ(log.events.back().getEventType(), ACTION_PERFORMED);
    EXPECT_EQ(log.events.back().getActionCommand(), "go");
    EXPECT_EQ(field.getText(), "abca");

    log.names.clear();
    // Releases are not affected by the action listener and still reach the key listener.
    sendKey(field.getWidget(), QEvent::KeyRelease, Qt::Key_A, "a");
    EXPECT_EQ(log.names, (std::vector<std::string>{"keyrelease"}));
}

TEST(GTextFieldTest, AnIgnoredKeypressNeverReachesTheLineEdit) {
    ShownField shown(new GTextField(""));
    GTextField& field = *shown.field;
    // The listener gets the event by value, yet ignore() still has to stop the key, so the mark
    // must outlive this copy.
    field.setKeyListener([](GEvent event) { event.ignore(); });
    sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_B, "b");
    EXPECT_EQ(field.getText(), "");
}

TEST(GTextFieldTest, EveryTextChangeFiresTextchangeThenStatechange) {
    ShownField shown(new GTextField(""));
    GTextField& field = *shown.field;
    EventLog log;
    field.setTextChangeListener(log.listener());
    field.setEventListener("statechange", log.listener());

    // A change made by code fires just as typing would. One call gives one pair of events, and the
    // textchange event has the type KEY_TYPED.
    field.setText("abc");

    EXPECT_EQ(log.names, (std::vector<std::string>{"textchange", "statechange"}));
    EXPECT_EQ(log.events[0].getEventType(), KEY_TYPED);
    EXPECT_EQ(log.events[1].getEventType(), STATE_CHANGED);
    EXPECT_TRUE(log.allOnGuiThread);

    field.removeTextChangeListener();
    log.names.clear();
    // The two listeners are independent: removing the textchange one leaves statechange firing.
    field.setText("abcd");
    EXPECT_EQ(log.names, (std::vector<std::string>{"statechange"}));
}

TEST(GTextFieldTest, SpinBoxesFireTextchange) {
    ShownField shown(new GTextField(1, 0, 10, 1));
    EventLog log;
    shown.field->setTextChangeListener(log.listener());
    // The value is set on the Qt spin box itself, as its arrows would do, and on the GUI thread
    // because Qt widgets may only be used there.
    onGui([&] { static_cast<QSpinBox*>(shown.field->getWidget())->setValue(3); });
    EXPECT_EQ(log.names, (std::vector<std::string>{"textchange"}));
    EXPECT_EQ(shown.field->getText(), "3");
}

TEST(GTextFieldTest, SpinBoxesFollowTheFieldsKeyRules) {
    // Both fields are allocated before the first pass and each pass hands one to ShownField, so
    // leaving the loop early would leak the second. The checks are therefore EXPECT and not
    // ASSERT.
    for (GTextField* made : {new GTextField(1, 0, 99, 1), new GTextField(1.0, 0.0, 99.0, 0.5)}) {
        ShownField shown(made);
        GTextField& field = *shown.field;
        const std::string kind = field.getWidget()->metaObject()->className();
        EventLog log;
        field.setKeyListener([&log](GEvent event) {
            // Logged before it is ignored, so the log shows that the listener ran even though the
            // key goes no further.
            log.listener()(event);
            event.ignore();
        });
        sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_Return, "\r");
        sendKey(field.getWidget(), QEvent::KeyRelease, Qt::Key_Return, "\r");
        EXPECT_EQ(log.names, (std::vector<std::string>{"keypress", "keyrelease"})) << kind;

        log.names.clear();
        field.setActionCommand("go");
        field.setActionListener(log.listener());
        sendKey(field.getWidget(), QEvent::KeyPress, Qt::Key_Return, "\r");
        EXPECT_EQ(log.names, (std::vector<std::string>{"action"})) << kind;
        EXPECT_EQ(log.events.back().getActionCommand(), "go") << kind;
    }
}

TEST(GTextFieldTest, CompletionSkipsEmptyWordsAndSortsIgnoringCase) {
    GTextField field;
    field.setAutocompleteList({"pear", "", "Apple", "banana", "apricot"});
    EXPECT_TRUE(field.isAutocompleteEnabled());
    EXPECT_EQ(completions(field), (QStringList{"Apple", "apricot", "banana", "pear"}));
    // Both "Apple" and "apricot" match "A"; the one sorted first is returned. "P" finds "pear"
    // because case is ignored.
    EXPECT_EQ(completionFor(field, "A"), "Apple");
    EXPECT_EQ(completionFor(field, "P"), "pear");
    onGui([&] {
        QCompleter* completer = lineEditOf(field)->completer();
        EXPECT_EQ(completer->completionMode(), QCompleter::PopupCompletion);
        EXPECT_EQ(completer->caseSensitivity(), Qt::CaseInsensitive);
    });

    field.setAutocompleteEnabled(false);
    EXPECT_FALSE(field.isAutocompleteEnabled());
    // Turning completion off cannot be undone by turning it on again. Setting a list brings it
    // back, even an empty one, as the last step shows.
    field.setAutocompleteEnabled(true);
    EXPECT_FALSE(field.isAutocompleteEnabled());

    field.setAutocompleteList(Vector<std::string>());
    EXPECT_TRUE(field.isAutocompleteEnabled());
}

TEST(GTextFieldTest, WidthInCharacters) {
    GTextField field("", 0, nullptr);
    // Zero is the lowest width allowed; only negative values are rejected.
    field.setCharsWide(0);
    EXPECT_EQ(field.getWidget()->maximumWidth(), 0);
    EXPECT_EQ(messageOf([&] { field.setCharsWide(-1); }),
              "GTextField::setCharsWide:  value must be non-negative but was -1");

    GTextField wide("", 10, nullptr);
    // The width is the character count times the advance of "m" in the widget's own font. If "m"
    // were 8 pixels wide, 10 characters would give 80. Minimum and maximum are both set to it,
    // which fixes the width.
    int advance = QFontMetrics(wide.getWidget()->font()).horizontalAdvance("m");
    EXPECT_EQ(wide.getWidget()->maximumWidth(), 10 * advance);
    EXPECT_EQ(wide.getWidget()->minimumWidth(), 10 * advance);
    EXPECT_EQ(wide.getCharsWide(), 10);
}

TEST(GTextFieldTest, PlaceholderAndEditable) {
    GTextField field;
    field.setPlaceholder("type here");
    EXPECT_EQ(field.getPlaceholder(), "type here");
    field.setEditable(false);
    EXPECT_FALSE(field.isEditable());
    field.setEditable(true);
    EXPECT_TRUE(field.isEditable());
}
