/*
 * Defines the event value that listeners and the event queue receive, with the numeric classes and
 * types that describe it. A producer builds an event from its class and type, fills in the fields
 * that fit through the setters, and hands it on by value; fields that do not apply keep their zero
 * or empty defaults. The class decides which masks let the event through GEventQueue, and the type
 * then tells the kinds within a class apart.
 */
#pragma once

#include <QtCore/qnamespace.h>
#include <functional>
#include <ostream>
#include <string>

#include "graphics/gtypes.h"

class GObservable;
class QEvent;

// Event classes, one bit each.
enum EventClass {
    // Has no bit, so no mask accepts it; GEventQueue::getNextEvent returns an event of this class
    // when nothing matched.
    NULL_EVENT = 0x0000,
    ACTION_EVENT = 0x0010,
    KEY_EVENT = 0x0020,
    TIMER_EVENT = 0x0040,
    WINDOW_EVENT = 0x0080,
    MOUSE_EVENT = 0x0100,
    CLICK_EVENT = 0x0200,
    TABLE_EVENT = 0x0400,
    SERVER_EVENT = 0x0800,
    CHANGE_EVENT = 0x1000,
    HYPERLINK_EVENT = 0x2000,
    SCROLL_EVENT = 0x4000
};

// Event types: each is its class's value plus a small number.
enum EventType {
    NULL_TYPE = 0,

    ACTION_PERFORMED = ACTION_EVENT + 1,
    ACTION_MENU = ACTION_EVENT + 2,

    KEY_PRESSED = KEY_EVENT + 1,
    KEY_RELEASED = KEY_EVENT + 2,
    KEY_TYPED = KEY_EVENT + 3,

    TIMER_TICKED = TIMER_EVENT + 1,

    WINDOW_CLOSED = WINDOW_EVENT + 1,
    WINDOW_RESIZED = WINDOW_EVENT + 2,
    CONSOLE_CLOSED = WINDOW_EVENT + 3,
    WINDOW_CLOSING = WINDOW_EVENT + 4,
    WINDOW_MINIMIZED = WINDOW_EVENT + 5,
    WINDOW_RESTORED = WINDOW_EVENT + 6,
    WINDOW_MAXIMIZED = WINDOW_EVENT + 7,

    // waitForClick lets MOUSE_EVENT through and then tests for this type, so an event of this type
    // needs that class, not CLICK_EVENT, to be found.
    MOUSE_CLICKED = MOUSE_EVENT + 1,
    MOUSE_PRESSED = MOUSE_EVENT + 2,
    MOUSE_RELEASED = MOUSE_EVENT + 3,
    MOUSE_MOVED = MOUSE_EVENT + 4,
    MOUSE_DRAGGED = MOUSE_EVENT + 5,
    MOUSE_ENTERED = MOUSE_EVENT + 6,
    MOUSE_EXITED = MOUSE_EVENT + 7,
    MOUSE_WHEEL_DOWN = MOUSE_EVENT + 8,
    MOUSE_WHEEL_UP = MOUSE_EVENT + 9,
    // The low four bits hold the number, here 0x0100 + 10 = 0x010A. A class has room for 15 types:
    // adding 16 would run into the bit of ACTION_EVENT.
    MOUSE_DOUBLE_CLICKED = MOUSE_EVENT + 10,

    TABLE_UPDATED = TABLE_EVENT + 1,
    TABLE_SELECTED = TABLE_EVENT + 2,
    TABLE_EDIT_BEGIN = TABLE_EVENT + 3,
    TABLE_REPLACE_BEGIN = TABLE_EVENT + 4,
    TABLE_EDIT_CANCEL = TABLE_EVENT + 5,
    TABLE_CUT = TABLE_EVENT + 6,
    TABLE_COPY = TABLE_EVENT + 7,
    TABLE_PASTE = TABLE_EVENT + 8,

    SERVER_REQUEST = SERVER_EVENT + 1,

    STATE_CHANGED = CHANGE_EVENT + 1,

    HYPERLINK_CLICKED = HYPERLINK_EVENT + 1,

    SCROLL_SCROLLED = SCROLL_EVENT + 1
};

// One input event: mouse, key, window, timer, action, table, change, scroll,
// hyperlink or server. Copies share the source and the Qt event pointers.
class GEvent {
public:
    // One stored listener: the function taking the event (type 0) or the one
    // taking nothing (type 1).
    struct EventListenerWrapper {
        std::function<void(GEvent)> handler;
        std::function<void()> handlerVoid;
        // Chooses which function fireEvent calls, so set it together with that function; left at
        // 0, handler must be filled.
        int type = 0;

        void fireEvent(const GEvent& event) const;
    };

    static const std::function<void(GEvent)> EMPTY_EVENT_LISTENER;
    static const std::function<void(GEvent)> LOG_EVENT;

    // Class and type are not checked against each other. With no arguments this makes a null
    // event, which GEventQueue uses as its empty result.
    GEvent(EventClass eventClass = NULL_EVENT, EventType eventType = NULL_TYPE,
           const std::string& eventName = "", GObservable* source = nullptr);
    virtual ~GEvent();

    virtual std::string getActionCommand() const;
    virtual int getButton() const;
    virtual EventClass getClass() const;
    virtual int getColumn() const;
    // Gives the same value as getClass, but overriding one does not change the other; printing and
    // GEventQueue's mask test use this one.
    virtual EventClass getEventClass() const;
    virtual EventType getEventType() const;
    virtual GObservable* getInteractor() const;
    // Usable while Qt is still handling the event; a copy kept longer needs
    // setInternalEvent(nullptr), as GEventQueue::enqueueEvent does.
    virtual QEvent* getInternalEvent() const;
    virtual char getKeyChar() const;
    virtual int getKeyCode() const;
    virtual GPoint getLocation() const;
    virtual int getModifiers() const;
    virtual std::string getName() const;
    virtual std::string getRequestURL() const;
    virtual int getRow() const;
    virtual GObservable* getSource() const;
    virtual long getTime() const;
    virtual EventType getType() const;
    virtual double getX() const;
    virtual double getY() const;
    virtual void ignore();
    virtual bool isAltKeyDown() const;
    virtual bool isCtrlKeyDown() const;
    virtual bool isCtrlOrCommandKeyDown() const;
    virtual bool isDoubleClick() const;
    virtual bool isLeftClick() const;
    virtual bool isMiddleClick() const;
    virtual bool isRightClick() const;
    virtual bool isMetaKeyDown() const;
    virtual bool isShiftKeyDown() const;
    virtual void setActionCommand(const std::string& actionCommand);
    virtual void setButton(int button);
    virtual void setInternalEvent(QEvent* event);
    virtual void setKeyChar(char keyChar);
    virtual void setKeyChar(const std::string& keyCharString);
    virtual void setKeyCode(int keyCode);
    virtual void setModifiers(Qt::KeyboardModifiers modifiers);
    virtual void setRequestURL(const std::string& requestUrl);
    virtual void setRowAndColumn(int row, int col);
    virtual void setSource(GObservable* source);
    virtual void setX(double x);
    virtual void setY(double y);
    virtual std::string toString() const;

    static std::string classToString(EventClass eventClass);
    static long getCurrentTimeMS();
    static std::string keyCodeToString(int keyCode);
    static std::string typeToString(EventType eventType);

private:
    std::string _actionCommand;
    int _button = 0;
    EventClass _class;
    char _keyChar = 0;
    int _keyCode = 0;
    // Holds the bits 1, 2, 4 and 8 from setModifiers, not Qt's flag values.
    int _modifiers = 0;
    std::string _name;
    std::string _requestUrl;
    // Not owned, so the object must outlive its uses through this event. Like _class, _time and
    // _type it has no default here, so a new constructor has to set it.
    GObservable* _source;
    long _time;
    EventType _type;
    double _x = 0;
    double _y = 0;
    int _row = 0;
    int _col = 0;
    QEvent* _internalQtEvent = nullptr;
};

std::ostream& operator<<(std::ostream& out, const GEvent& event);
