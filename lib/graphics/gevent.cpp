/*
 * Fills in, queries and prints the value that carries one input event. The setters translate Qt's
 * key codes and modifier flags into the smaller set of values kept here, and the query methods and
 * the printer work from those stored values. Names for printing come from static tables searched
 * from the front. Key code and key character share state: setKeyCode may overwrite the character,
 * so a caller that knows the typed text should call setKeyChar after it.
 */
#include "graphics/gevent.h"

#include <QEvent>
#include <iostream>
#include <sstream>

#include "graphics/gobservable.h"
#include "util/strlib.h"
#include "util/timer.h"

namespace {

// The stored modifier bits, separate from Qt's own flag values, which setModifiers translates.
// Each is a distinct power of two, so Ctrl with Shift is 2 + 1 = 3 and can be taken apart again.
const int SHIFT_BIT = 1;
const int CTRL_BIT = 2;
const int META_BIT = 4;
const int ALT_BIT = 8;

const int RIGHT_BUTTON = 2;
const int MIDDLE_BUTTON = 4;

// Qt's special keys whose stored code or key character is not the key itself.
struct SpecialKey {
    int qtKey;
    int storedCode;
    // Not unique: Pause and Up both give 19, and Shift gives 32, the same as a space. Tell keys
    // apart by the stored code.
    int keyChar;
};

// AltGr is folded into Alt, and the right Super key into the left one. A storedCode needs a row in
// KEY_NAMES too, or its printed name falls back to a single character.
const SpecialKey SPECIAL_KEYS[] = {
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
    {Qt::Key_End, Qt::Key_End, 17},
    {Qt::Key_Left, Qt::Key_Left, 18},
    {Qt::Key_Up, Qt::Key_Up, 19},
    {Qt::Key_Right, Qt::Key_Right, 20},
    {Qt::Key_Down, Qt::Key_Down, 21},
    {Qt::Key_PageUp, Qt::Key_PageUp, 22},
    {Qt::Key_PageDown, Qt::Key_PageDown, 23},
    {Qt::Key_Shift, Qt::Key_Shift, 32},
    {Qt::Key_Control, Qt::Key_Control, 33},
    {Qt::Key_Meta, Qt::Key_Meta, 34},
    {Qt::Key_Alt, Qt::Key_Alt, 35},
    {Qt::Key_AltGr, Qt::Key_Alt, 35},
    {Qt::Key_CapsLock, 20, 20},
    {Qt::Key_NumLock, Qt::Key_NumLock, 37},
    {Qt::Key_ScrollLock, Qt::Key_ScrollLock, 38},
    {Qt::Key_Super_L, Qt::Key_Super_L, 83},
    {Qt::Key_Super_R, Qt::Key_Super_L, 83},
    {Qt::Key_Menu, Qt::Key_Menu, 85},
};

const SpecialKey* findSpecialKey(int keyCode) {
    for (const SpecialKey& key : SPECIAL_KEYS) {
        if (key.qtKey == keyCode) {
            return &key;
        }
    }
    return nullptr;
}

struct KeyName {
    int keyCode;
    const char* name;
};

// Keyed by the code after setKeyCode's translation: Escape stands here as 27, not as
// Qt::Key_Escape. The row for 13 serves callers that pass keyCodeToString a code which did not go
// through setKeyCode.
const KeyName KEY_NAMES[] = {
    {8, "Bksp"},
    {9, "Tab"},
    {10, "Enter"},
    {12, "Clear"},
    {13, "Enter"},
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
    {Qt::Key_Super_L, "Win"},
    {Qt::Key_Menu, "Menu"},
    {Qt::Key_Help, "Help"},
};

struct CodeText {
    int code;
    const char* text;
};

// An enumerator added to EventClass needs a row here, and one added to EventType a row in
// TYPE_TEXTS; without it the event prints as UNKNOWN.
const CodeText CLASS_TEXTS[] = {
    {NULL_EVENT, "NULL_EVENT"},
    {ACTION_EVENT, "ACTION_EVENT"},
    {KEY_EVENT, "KEY_EVENT"},
    {TIMER_EVENT, "TIMER_EVENT"},
    {WINDOW_EVENT, "WINDOW_EVENT"},
    {MOUSE_EVENT, "MOUSE_EVENT"},
    {CLICK_EVENT, "CLICK_EVENT"},
    {TABLE_EVENT, "TABLE_EVENT"},
    {SERVER_EVENT, "SERVER_EVENT"},
    {CHANGE_EVENT, "CHANGE_EVENT"},
    {HYPERLINK_EVENT, "HYPERLINK_EVENT"},
    {SCROLL_EVENT, "SCROLL_EVENT"},
};

const CodeText TYPE_TEXTS[] = {
    {NULL_TYPE, "NULL_TYPE"},
    {ACTION_PERFORMED, "ACTION_PERFORMED"},
    {ACTION_MENU, "ACTION_MENU"},
    {KEY_PRESSED, "KEY_PRESSED"},
    {KEY_RELEASED, "KEY_RELEASED"},
    {KEY_TYPED, "KEY_TYPED"},
    {TIMER_TICKED, "TIMER_TICKED"},
    {WINDOW_CLOSED, "WINDOW_CLOSED"},
    {WINDOW_RESIZED, "WINDOW_RESIZED"},
    {CONSOLE_CLOSED, "CONSOLE_CLOSED"},
    {WINDOW_CLOSING, "WINDOW_CLOSING"},
    {WINDOW_MINIMIZED, "WINDOW_MINIMIZED"},
    {WINDOW_RESTORED, "WINDOW_RESTORED"},
    {WINDOW_MAXIMIZED, "WINDOW_MAXIMIZED"},
    {MOUSE_CLICKED, "MOUSE_CLICKED"},
    {MOUSE_PRESSED, "MOUSE_PRESSED"},
    {MOUSE_RELEASED, "MOUSE_RELEASED"},
    {MOUSE_MOVED, "MOUSE_MOVED"},
    {MOUSE_DRAGGED, "MOUSE_DRAGGED"},
    {MOUSE_ENTERED, "MOUSE_ENTERED"},
    {MOUSE_EXITED, "MOUSE_EXITED"},
    {MOUSE_WHEEL_DOWN, "MOUSE_WHEEL_DOWN"},
    {MOUSE_WHEEL_UP, "MOUSE_WHEEL_UP"},
    {MOUSE_DOUBLE_CLICKED, "MOUSE_DOUBLE_CLICKED"},
    {TABLE_UPDATED, "TABLE_UPDATED"},
    {TABLE_SELECTED, "TABLE_SELECTED"},
    {TABLE_EDIT_BEGIN, "TABLE_EDIT_BEGIN"},
    {TABLE_REPLACE_BEGIN, "TABLE_REPLACE_BEGIN"},
    {TABLE_EDIT_CANCEL, "TABLE_EDIT_CANCEL"},
    {TABLE_CUT, "TABLE_CUT"},
    {TABLE_COPY, "TABLE_COPY"},
    {TABLE_PASTE, "TABLE_PASTE"},
    {SERVER_REQUEST, "SERVER_REQUEST"},
    {STATE_CHANGED, "STATE_CHANGED"},
    {HYPERLINK_CLICKED, "HYPERLINK_CLICKED"},
    {SCROLL_SCROLLED, "SCROLL_SCROLLED"},
};

template <size_t N>
std::string lookUpText(const CodeText (&table)[N], int code) {
    for (const CodeText& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return "UNKNOWN";
}

} // namespace

// The type has to match the function that was stored, because calling an empty std::function
// throws std::bad_function_call. The listener gets its own copy of the event, so what it sets
// there does not reach the caller's, though ignore() still acts on the shared Qt event.
void GEvent::EventListenerWrapper::fireEvent(const GEvent& event) const {
    if (type == 0) {
        handler(event);
    } else {
        handlerVoid();
    }
}

const std::function<void(GEvent)> GEvent::EMPTY_EVENT_LISTENER = [](GEvent) {};

const std::function<void(GEvent)> GEvent::LOG_EVENT = [](GEvent event) {
    std::cout << "log event: " << event << std::endl;
};

// The time is taken here, at construction; a copy keeps the time of the event it was made from.
GEvent::GEvent(EventClass eventClass, EventType eventType, const std::string& eventName,
               GObservable* source)
    : _class(eventClass), _name(eventName), _source(source), _time(getCurrentTimeMS()),
      _type(eventType) {}

GEvent::~GEvent() {
    _source = nullptr;
}

std::string GEvent::getActionCommand() const {
    return _actionCommand;
}

int GEvent::getButton() const {
    return _button;
}

EventClass GEvent::getClass() const {
    return _class;
}

int GEvent::getColumn() const {
    return _col;
}

EventClass GEvent::getEventClass() const {
    return _class;
}

EventType GEvent::getEventType() const {
    return _type;
}

GObservable* GEvent::getInteractor() const {
    return _source;
}

QEvent* GEvent::getInternalEvent() const {
    return _internalQtEvent;
}

char GEvent::getKeyChar() const {
    return _keyChar;
}

int GEvent::getKeyCode() const {
    return _keyCode;
}

GPoint GEvent::getLocation() const {
    return GPoint(getX(), getY());
}

int GEvent::getModifiers() const {
    return _modifiers;
}

std::string GEvent::getName() const {
    return _name;
}

std::string GEvent::getRequestURL() const {
    return _requestUrl;
}

int GEvent::getRow() const {
    return _row;
}

GObservable* GEvent::getSource() const {
    return _source;
}

long GEvent::getTime() const {
    return _time;
}

EventType GEvent::getType() const {
    return _type;
}

double GEvent::getX() const {
    return _x;
}

double GEvent::getY() const {
    return _y;
}

// Clears the accept flag of Qt's event, which lets Qt offer some events to the parent widget. Does
// nothing without a Qt event, as in the copies that GEventQueue::enqueueEvent stores.
void GEvent::ignore() {
    if (_internalQtEvent) {
        _internalQtEvent->ignore();
    }
}

bool GEvent::isAltKeyDown() const {
    return (_modifiers & ALT_BIT) != 0;
}

bool GEvent::isCtrlKeyDown() const {
    return (_modifiers & CTRL_BIT) != 0;
}

// On macOS Qt by default reports Command as ControlModifier and Control as MetaModifier, so
// testing both bits covers either key.
bool GEvent::isCtrlOrCommandKeyDown() const {
    return isCtrlKeyDown() || isMetaKeyDown();
}

// An event of another type also counts if its name is exactly "doubleclick"; the comparison is
// case-sensitive.
bool GEvent::isDoubleClick() const {
    return _type == MOUSE_DOUBLE_CLICKED || _name == "doubleclick";
}

// Left is what remains: any button other than 2 or 4, including 0, the value before setButton is
// called. The event's class is not looked at.
bool GEvent::isLeftClick() const {
    return !isMiddleClick() && !isRightClick();
}

bool GEvent::isMiddleClick() const {
    return _button == MIDDLE_BUTTON;
}

bool GEvent::isRightClick() const {
    return _button == RIGHT_BUTTON;
}

bool GEvent::isMetaKeyDown() const {
    return (_modifiers & META_BIT) != 0;
}

bool GEvent::isShiftKeyDown() const {
    return (_modifiers & SHIFT_BIT) != 0;
}

void GEvent::setActionCommand(const std::string& actionCommand) {
    _actionCommand = actionCommand;
}

void GEvent::setButton(int button) {
    _button = button;
}

void GEvent::setInternalEvent(QEvent* event) {
    _internalQtEvent = event;
}

// Carriage return becomes newline, as 13 becomes 10 in setKeyCode, so code that tests for Enter
// has one value to compare.
void GEvent::setKeyChar(char keyChar) {
    _keyChar = keyChar == '\r' ? '\n' : keyChar;
}

// Keeps the first char of the text. An empty text leaves the character as it was, so one set
// earlier by setKeyCode survives.
void GEvent::setKeyChar(const std::string& keyCharString) {
    if (!keyCharString.empty()) {
        setKeyChar(keyCharString[0]);
    }
}

// Codes 1 to 254 are their own character: 65 gives 'A'. F1 to F12 get the characters from 48 on,
// so F1 gives '0' and F3 gives '2'. Other keys go through SPECIAL_KEYS, which may replace the code
// as well: Qt::Key_Escape ends as code 27 and character 27. A key in none of these keeps its code,
// and the character stays what it was before the call.
void GEvent::setKeyCode(int keyCode) {
    if (keyCode == 13) {
        keyCode = 10;
    }
    _keyCode = keyCode;
    if (keyCode >= 1 && keyCode <= 254) {
        _keyChar = static_cast<char>(keyCode);
        return;
    }
    if (keyCode >= Qt::Key_F1 && keyCode <= Qt::Key_F12) {
        _keyChar = static_cast<char>(48 + keyCode - Qt::Key_F1);
        return;
    }
    if (const SpecialKey* key = findSpecialKey(keyCode)) {
        _keyCode = key->storedCode;
        _keyChar = static_cast<char>(key->keyChar);
    }
}

// Replaces the earlier bits rather than adding to them. Flags without a bit here, such as
// Qt::KeypadModifier, are dropped.
void GEvent::setModifiers(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers & Qt::AltModifier) {
        bits += ALT_BIT;
    }
    if (modifiers & Qt::ControlModifier) {
        bits += CTRL_BIT;
    }
    if (modifiers & Qt::MetaModifier) {
        bits += META_BIT;
    }
    if (modifiers & Qt::ShiftModifier) {
        bits += SHIFT_BIT;
    }
    _modifiers = bits;
}

void GEvent::setRequestURL(const std::string& requestUrl) {
    _requestUrl = requestUrl;
}

void GEvent::setRowAndColumn(int row, int col) {
    _row = row;
    _col = col;
}

void GEvent::setSource(GObservable* source) {
    _source = source;
}

void GEvent::setX(double x) {
    _x = x;
}

void GEvent::setY(double y) {
    _y = y;
}

std::string GEvent::toString() const {
    std::ostringstream out;
    // operator<< must not call toString on the event itself, or the two would call each other
    // without end.
    out << *this;
    return out.str();
}

std::string GEvent::classToString(EventClass eventClass) {
    return lookUpText(CLASS_TEXTS, eventClass);
}

long GEvent::getCurrentTimeMS() {
    return Timer::currentTimeMS();
}

// F keys are computed from their distance to Qt::Key_F1, which works because Qt numbers them in
// sequence: Key_F5 gives 4 + 1, so "F5".
std::string GEvent::keyCodeToString(int keyCode) {
    if (keyCode >= Qt::Key_F1 && keyCode <= Qt::Key_F12) {
        return "F" + std::to_string(keyCode - Qt::Key_F1 + 1);
    }
    for (const KeyName& key : KEY_NAMES) {
        if (key.keyCode == keyCode) {
            return key.name;
        }
    }
    // What is left is taken as a character by its low byte, so 65 goes to charToString as 'A'; the
    // higher bits of a larger code are lost.
    return charToString(static_cast<char>(keyCode & 0xFF));
}

std::string GEvent::typeToString(EventType eventType) {
    return lookUpText(TYPE_TEXTS, eventType);
}

// Prints the common part first and then the fields that belong to the event's class. The text for
// an Escape press ends in ",key=27(Esc))".
std::ostream& operator<<(std::ostream& out, const GEvent& event) {
    out << "GEvent(class=" << GEvent::classToString(event.getEventClass())
        << ",type=" << GEvent::typeToString(event.getEventType()) << ",name=" << event.getName()
        << ",time=" << event.getTime();
    // A source that is set gets dereferenced, so it must still be alive when the event is printed.
    if (event.getSource()) {
        out << ",source=" << event.getSource()->toString();
    }
    if (!event.getActionCommand().empty()) {
        out << ",actionCommand=\"" << event.getActionCommand() << "\"";
    }
    switch (event.getEventClass()) {
    case KEY_EVENT:
        out << ",key=" << event.getKeyCode() << "(" << GEvent::keyCodeToString(event.getKeyCode())
            << ")";
        break;
    case MOUSE_EVENT:
        out << ",x=" << event.getX() << ",y=" << event.getY() << ",button=" << event.getButton();
        break;
    case TABLE_EVENT:
        out << ",row=" << event.getRow() << ",col=" << event.getColumn();
        break;
    default:
        break;
    }
    return out << ")";
}
