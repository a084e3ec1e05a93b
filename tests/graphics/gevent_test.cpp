/*
 * Checks event objects in isolation: they are built directly from a class, type, name and source,
 * changed through setters, and read back through getters and their text form, with no window
 * involved. Key codes take two separate routes, one where setting a Qt code stores a converted
 * code and often a character, and one where a code is turned into display text; tables of cases
 * cover both. Each test builds its own events, and the only shared state touched is the buffer of
 * std::cout, which is put back afterwards.
 */
#include "graphics/gevent.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <iostream>
#include <sstream>

#include "graphics/gobservable.h"

namespace {

// Serves as an event source without opening a window. Its own toString supplies the source part of
// the expected text.
class NamedObservable : public GObservable {
public:
    std::string getType() const override { return "GWindow"; }
};

} // namespace

TEST(GEventTest, NewEventAndItsTextForm) {
    // Reading the clock before and after brackets the creation time. The bounds are inclusive
    // because all three readings can fall in the same millisecond.
    long before = GEvent::getCurrentTimeMS();
    GEvent event(MOUSE_EVENT, MOUSE_CLICKED, "click", nullptr);
    long after = GEvent::getCurrentTimeMS();
    EXPECT_GE(event.getTime(), before);
    EXPECT_LE(event.getTime(), after);
    EXPECT_EQ(event.getButton(), 0);
    EXPECT_EQ(event.getX(), 0);
    EXPECT_EQ(event.getY(), 0);
    EXPECT_EQ(event.getActionCommand(), "");
    EXPECT_EQ(event.getSource(), nullptr);
    EXPECT_EQ(event.getInternalEvent(), nullptr);
    // With no source and no action command, both parts are left out, while the coordinates and the
    // button are written even when they are 0.
    EXPECT_EQ(event.toString(), "GEvent(class=MOUSE_EVENT,type=MOUSE_CLICKED,name=click,time=" +
                                    std::to_string(event.getTime()) + ",x=0,y=0,button=0)");
}

TEST(GEventTest, TextFormParts) {
    NamedObservable window;
    GEvent action(ACTION_EVENT, ACTION_PERFORMED, "click", &window);
    action.setActionCommand("go");
    std::string time = std::to_string(action.getTime());
    EXPECT_EQ(action.toString(),
              "GEvent(class=ACTION_EVENT,type=ACTION_PERFORMED,name=click,time=" + time +
                  ",source=" + window.toString() + ",actionCommand=\"go\")");

    GEvent key(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
    key.setKeyCode(65);
    EXPECT_NE(key.toString().find(",key=65(A))"), std::string::npos) << key.toString();
    key.setKeyCode(Qt::Key_Escape);
    // The text shows the stored code, 27, and not the larger Qt constant that was passed in.
    EXPECT_NE(key.toString().find(",key=27(Esc))"), std::string::npos) << key.toString();
    EXPECT_EQ(key.getKeyChar(), 27);

    GEvent table(TABLE_EVENT, TABLE_SELECTED, "table", nullptr);
    table.setRowAndColumn(3, 4);
    EXPECT_NE(table.toString().find(",row=3,col=4)"), std::string::npos);

    GEvent mouse(MOUSE_EVENT, MOUSE_PRESSED, "mousepress", nullptr);
    mouse.setX(1.5);
    mouse.setY(2);
    mouse.setButton(2);
    mouse.setActionCommand("go");
    std::ostringstream out;
    out << mouse;
    // The closing bracket in the searched text shows that these parts come last, with the action
    // command ahead of the coordinates. Whole numbers print without decimals.
    EXPECT_NE(out.str().find(",actionCommand=\"go\",x=1.5,y=2,button=2)"), std::string::npos);
    EXPECT_EQ(mouse.getLocation(), GPoint(1.5, 2));
}

TEST(GEventTest, ClassAndTypeTexts) {
    EXPECT_EQ(GEvent::classToString(NULL_EVENT), "NULL_EVENT");
    EXPECT_EQ(GEvent::classToString(SCROLL_EVENT), "SCROLL_EVENT");
    EXPECT_EQ(GEvent::classToString(CLICK_EVENT), "CLICK_EVENT");
    EXPECT_EQ(GEvent::classToString(static_cast<EventClass>(0x300)), "UNKNOWN");
    EXPECT_EQ(GEvent::typeToString(NULL_TYPE), "NULL_TYPE");
    EXPECT_EQ(GEvent::typeToString(WINDOW_CLOSING), "WINDOW_CLOSING");
    EXPECT_EQ(GEvent::typeToString(MOUSE_DOUBLE_CLICKED), "MOUSE_DOUBLE_CLICKED");
    EXPECT_EQ(GEvent::typeToString(TABLE_PASTE), "TABLE_PASTE");
    EXPECT_EQ(GEvent::typeToString(SCROLL_SCROLLED), "SCROLL_SCROLLED");
    EXPECT_EQ(GEvent::typeToString(static_cast<EventType>(36)), "UNKNOWN");
    // These two constants are pinned to their numbers, so shifting the enumeration's values fails
    // here.
    EXPECT_EQ(HYPERLINK_CLICKED, 8193);
    EXPECT_EQ(STATE_CHANGED, 4097);
}

TEST(GEventTest, KeyCodeMapping) {
    struct Case {
        int given;
        int storedCode;
        int keyChar; // -1: the key character stays as it was
    };
    const Case cases[] = {
        {13, 10, 10},
        {65, 65, 65},
        {254, 254, 254},
        {Qt::Key_Escape, 27, 27},
        {Qt::Key_Tab, 9, 9},
        {Qt::Key_Backspace, 8, 8},
        {Qt::Key_Return, 10, 10},
        {Qt::Key_Enter, 10, 10},
        {Qt::Key_Insert, Qt::Key_Insert, 6},
        {Qt::Key_Delete, 127, 127},
        {Qt::Key_Pause, 19, 19},
        {Qt::Key_Print, Qt::Key_Print, 9},
        {Qt::Key_Home, Qt::Key_Home, 16},
        {Qt::Key_PageDown, Qt::Key_PageDown, 23},
        {Qt::Key_Shift, Qt::Key_Shift, 32},
        {Qt::Key_Control, Qt::Key_Control, 33},
        {Qt::Key_Meta, Qt::Key_Meta, 34},
        {Qt::Key_Alt, Qt::Key_Alt, 35},
        {Qt::Key_AltGr, Qt::Key_Alt, 35},
        {Qt::Key_CapsLock, 20, 20},
        {Qt::Key_NumLock, Qt::Key_NumLock, 37},
        {Qt::Key_ScrollLock, Qt::Key_ScrollLock, 38},
        {Qt::Key_F1, Qt::Key_F1, 48},
        {Qt::Key_F12, Qt::Key_F12, 59},
        {Qt::Key_Super_L, Qt::Key_Super_L, 83},
        {Qt::Key_Super_R, Qt::Key_Super_L, 83},
        {Qt::Key_Menu, Qt::Key_Menu, 85},
        {Qt::Key_Help, Qt::Key_Help, -1},
        {0, 0, -1},
        {-5, -5, -1},
        {255, 255, -1},
    };
    // The character is set to q first, so a code that leaves it alone can be told from one that
    // sets it. For example, 13 stores 10 and sets character 10, Insert keeps its Qt code but sets
    // character 6, and 255 is stored while q stays.
    for (const Case& c : cases) {
        GEvent event(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
        event.setKeyChar('q');
        event.setKeyCode(c.given);
        EXPECT_EQ(event.getKeyCode(), c.storedCode) << "given " << c.given;
        // The sign is tested on the int, before the cast. Where char is signed, 254 becomes -2,
        // which would otherwise look like a case that keeps the character.
        char expectedChar = c.keyChar < 0 ? 'q' : static_cast<char>(c.keyChar);
        EXPECT_EQ(event.getKeyChar(), expectedChar) << "given " << c.given;
    }
}

TEST(GEventTest, KeyCodeTexts) {
    struct Case {
        int code;
        const char* text;
    };
    // Both small converted codes and Qt constants are accepted, and 10 and 13 give the same text.
    // The last case, 0x141, has the same low eight bits as 65, which is 0x41, and also gives A.
    const Case cases[] = {
        {8, "Bksp"},
        {9, "Tab"},
        {10, "Enter"},
        {13, "Enter"},
        {12, "Clear"},
        {19, "Pause"},
        {20, "CapsLock"},
        {27, "Esc"},
        {92, "\\"},
        {127, "Del"},
        {Qt::Key_Insert, "Ins"},
        {Qt::Key_Print, "PrtSc"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_Left, "Left"},
        {Qt::Key_Up, "Up"},
        {Qt::Key_Right, "Right"},
        {Qt::Key_Down, "Down"},
        {Qt::Key_PageUp, "PgUp"},
        {Qt::Key_PageDown, "PgDn"},
        {Qt::Key_Shift, "Shift"},
        {Qt::Key_Control, "Ctrl"},
        {Qt::Key_Meta, "Meta"},
        {Qt::Key_Alt, "Alt"},
        {Qt::Key_NumLock, "NumLock"},
        {Qt::Key_ScrollLock, "ScrollLock"},
        {Qt::Key_F1, "F1"},
        {Qt::Key_F10, "F10"},
        {Qt::Key_F12, "F12"},
        {Qt::Key_Super_L, "Win"},
        {Qt::Key_Menu, "Menu"},
        {Qt::Key_Help, "Help"},
        {65, "A"},
        {0x141, "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GEvent::keyCodeToString(c.code), c.text) << "code " << c.code;
    }
}

TEST(GEventTest, KeyCharacter) {
    GEvent event(KEY_EVENT, KEY_TYPED, "keytype", nullptr);
    event.setKeyChar('x');
    // An empty string has no first character to take, so the earlier x stays.
    event.setKeyChar(std::string());
    EXPECT_EQ(event.getKeyChar(), 'x');
    // Only the first character counts, and a carriage return is stored as a newline.
    event.setKeyChar(std::string("\rabc"));
    EXPECT_EQ(event.getKeyChar(), '\n');
    event.setKeyChar(std::string("yz"));
    EXPECT_EQ(event.getKeyChar(), 'y');
}

TEST(GEventTest, ModifierBits) {
    GEvent event(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
    event.setModifiers(Qt::ShiftModifier | Qt::AltModifier);
    // The bits are the event's own and not Qt's flags: shift is 1 and alt is 8, which makes 9.
    EXPECT_EQ(event.getModifiers(), 9);
    EXPECT_TRUE(event.isShiftKeyDown());
    EXPECT_TRUE(event.isAltKeyDown());
    EXPECT_FALSE(event.isCtrlKeyDown());
    EXPECT_FALSE(event.isCtrlOrCommandKeyDown());
    event.setModifiers(Qt::MetaModifier);
    // Setting modifiers replaces the earlier ones: only the 4 for meta is left of the previous 9.
    EXPECT_EQ(event.getModifiers(), 4);
    EXPECT_TRUE(event.isMetaKeyDown());
    EXPECT_TRUE(event.isCtrlOrCommandKeyDown());
    event.setModifiers(Qt::ControlModifier | Qt::KeypadModifier);
    // The keypad flag has no bit of its own here, so only the 2 for control remains.
    EXPECT_EQ(event.getModifiers(), 2);
    EXPECT_TRUE(event.isCtrlOrCommandKeyDown());
}

TEST(GEventTest, ClickKinds) {
    GEvent key(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
    // A key event whose button was never set still counts as a left click.
    EXPECT_TRUE(key.isLeftClick());
    GEvent mouse(MOUSE_EVENT, MOUSE_CLICKED, "click", nullptr);
    struct Case {
        int button;
        bool left, middle, right;
    };
    // The numbers follow Qt's button values, where 2 is the right button and 4 the middle one.
    for (Case c :
         {Case{1, true, false, false}, Case{2, false, false, true}, Case{4, false, true, false}}) {
        mouse.setButton(c.button);
        EXPECT_EQ(mouse.isLeftClick(), c.left) << c.button;
        EXPECT_EQ(mouse.isMiddleClick(), c.middle) << c.button;
        EXPECT_EQ(mouse.isRightClick(), c.right) << c.button;
    }
    EXPECT_FALSE(mouse.isDoubleClick());
    // Either the name or the type is enough to make a double click.
    EXPECT_TRUE(GEvent(MOUSE_EVENT, MOUSE_CLICKED, "doubleclick", nullptr).isDoubleClick());
    EXPECT_TRUE(GEvent(MOUSE_EVENT, MOUSE_DOUBLE_CLICKED, "click", nullptr).isDoubleClick());
}

TEST(GEventTest, IgnoreMarksQtEvent) {
    GEvent event(KEY_EVENT, KEY_PRESSED, "keypress", nullptr);
    // No Qt event is attached yet, so this call must simply do nothing.
    event.ignore();
    QEvent qtEvent(QEvent::KeyPress);
    qtEvent.accept();
    event.setInternalEvent(&qtEvent);
    // The copy refers to the same Qt event, so ignoring the copy clears the accepted flag set
    // above.
    GEvent copy = event;
    copy.ignore();
    EXPECT_FALSE(qtEvent.isAccepted());
    EXPECT_EQ(copy.getInternalEvent(), &qtEvent);
}

TEST(GEventTest, ReadyMadeListeners) {
    GEvent event(TIMER_EVENT, TIMER_TICKED, "timer", nullptr);
    std::ostringstream captured;
    std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
    GEvent::LOG_EVENT(event);
    GEvent::EMPTY_EVENT_LISTENER(event);
    // The buffer is restored before the check, since std::cout must not keep pointing at a local
    // stream that is about to be destroyed.
    std::cout.rdbuf(original);
    // The captured text is the logged line and nothing more, which shows that the empty listener
    // prints nothing.
    EXPECT_EQ(captured.str(), "log event: " + event.toString() + "\n");
}
