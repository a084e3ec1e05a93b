/*
 * Turns Qt events into GEvent objects and hands each one to the listener registered under its
 * name, or to the shared event queue when that name has none. The fireGEvent overloads copy what
 * they need out of the Qt event and pass the result through fireBuiltEvent to fireEvent, which
 * makes the choice. The listener map is touched only under _eventMapMutex, and that lock is
 * released before a listener runs. Switching events off drops them altogether, without queueing
 * them.
 */
#include "graphics/gobservable.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <sstream>

#include "graphics/geventqueue.h"
#include "graphics/gthread.h"
#include "util/require.h"
#include "util/strlib.h"

namespace {

const int ALL_EVENT_CLASSES = 0x7FF0;

struct NamePrefix {
    const char* prefix;
    EventClass eventClass;
};

const NamePrefix NAME_PREFIXES[] = {
    {"action", ACTION_EVENT}, {"change", CHANGE_EVENT}, {"key", KEY_EVENT},
    {"mouse", MOUSE_EVENT},   {"server", SERVER_EVENT}, {"table", TABLE_EVENT},
    {"timer", TIMER_EVENT},   {"window", WINDOW_EVENT},
};

// The first prefix that matches decides, so "timer" gives TIMER_EVENT. A name that matches none,
// such as the "doubleclick" of a mouse event, gives the whole mask 0x7FF0, so the queue is asked
// about all those classes at once.
int eventClassOfName(const std::string& eventName) {
    for (const NamePrefix& entry : NAME_PREFIXES) {
        if (startsWith(eventName, entry.prefix)) {
            return entry.eventClass;
        }
    }
    return ALL_EVENT_CLASSES;
}

void checkEvent(const void* event) {
    require::nonNull(event, "GObservable::fireGEvent", "event");
}

} // namespace

GObservable::GObservable() : _eventsEnabled(true) {}

GObservable::~GObservable() = default;

bool GObservable::eventsEnabled() const {
    return _eventsEnabled;
}

void GObservable::setEventsEnabled(bool eventsEnabled) {
    _eventsEnabled = eventsEnabled;
}

std::string GObservable::toString() const {
    std::ostringstream out;
    out << getType() << "@" << static_cast<const void*>(this);
    return out.str();
}

void GObservable::clearEventListeners() {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventMapMutex);
    _eventMap.clear();
}

void GObservable::ensureThreadSafety(const std::string& memberName) {
    GThread::ensureThatThisIsTheQtGuiThread(memberName);
}

void GObservable::fireEvent(GEvent& event) {
    // A disabled object discards the event here, before its source is changed, and neither a
    // listener nor the queue sees it.
    if (!eventsEnabled()) {
        return;
    }
    event.setSource(this);
    GEvent::EventListenerWrapper listener;
    bool found = false;
    {
        // Lookup and copy share one lock, so no other thread can remove the entry between them.
        // The lock ends with this block because a listener may itself add or remove listeners,
        // which takes the same mutex.
        std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventMapMutex);
        found = _eventMap.containsKey(event.getName());
        if (found) {
            // A copy, so that a listener that removes or replaces itself stays
            // alive until it returns.
            listener = _eventMap.get(event.getName());
        }
    }
    if (found) {
        listener.fireEvent(event);
    } else {
        GEventQueue::instance()->enqueueEvent(event);
    }
}

// Takes the event by value so that callers can pass a temporary, which the non-const reference of
// fireEvent would refuse.
void GObservable::fireBuiltEvent(GEvent event, QEvent* qtEvent) {
    event.setInternalEvent(qtEvent);
    fireEvent(event);
}

void GObservable::fireGEvent(QEvent* event, EventType eventType, const std::string& eventName) {
    checkEvent(event);
    fireBuiltEvent(GEvent(MOUSE_EVENT, eventType, eventName, this), event);
}

void GObservable::fireGEvent(QCloseEvent* event, EventType eventType,
                             const std::string& eventName) {
    checkEvent(event);
    fireBuiltEvent(GEvent(WINDOW_EVENT, eventType, eventName, this), event);
}

void GObservable::fireGEvent(QKeyEvent* event, EventType eventType, const std::string& eventName) {
    checkEvent(event);
    GEvent keyEvent(KEY_EVENT, eventType, eventName, this);
    keyEvent.setKeyCode(event->key());
    std::string text = event->text().toStdString();
    // Keys such as Shift produce no text; the key character is then left unset and the key code
    // alone identifies the key.
    if (!text.empty()) {
        keyEvent.setKeyChar(text);
    }
    keyEvent.setModifiers(event->modifiers());
    fireBuiltEvent(keyEvent, event);
}

void GObservable::fireGEvent(QMouseEvent* event, EventType eventType, const std::string& eventName,
                             const std::string& actionCommand) {
    checkEvent(event);
    GEvent mouseEvent(MOUSE_EVENT, eventType, eventName, this);
    mouseEvent.setButton(static_cast<int>(event->button()));
    mouseEvent.setX(event->x());
    mouseEvent.setY(event->y());
    mouseEvent.setModifiers(event->modifiers());
    mouseEvent.setActionCommand(actionCommand);
    fireBuiltEvent(mouseEvent, event);
}

void GObservable::fireGEvent(QResizeEvent* event, EventType /*eventType*/,
                             const std::string& eventName) {
    checkEvent(event);
    // The type passed in is ignored: a resize is sent as WINDOW_RESIZED whatever the caller gives,
    // though under the caller's name.
    fireBuiltEvent(GEvent(WINDOW_EVENT, WINDOW_RESIZED, eventName, this), event);
}

void GObservable::fireGEvent(QTimerEvent* event, EventType /*eventType*/,
                             const std::string& /*eventName*/) {
    checkEvent(event);
    // Both arguments are ignored, so a listener gets these ticks only under the name "timer".
    fireBuiltEvent(GEvent(TIMER_EVENT, TIMER_TICKED, "timer", this), event);
}

void GObservable::fireGEvent(QWheelEvent* event, EventType eventType,
                             const std::string& eventName) {
    checkEvent(event);
    GEvent wheelEvent(MOUSE_EVENT, eventType, eventName, this);
    // A wheel event has no button of its own, so this is the set of buttons held down, as a bit
    // mask: left and right together give 1 | 2 = 3. The mouse overload passes the one button that
    // caused the event.
    wheelEvent.setButton(static_cast<int>(event->buttons()));
    wheelEvent.setX(event->position().x());
    wheelEvent.setY(event->position().y());
    wheelEvent.setModifiers(event->modifiers());
    fireBuiltEvent(wheelEvent, event);
}

void GObservable::fireGEvent(QWindowStateChangeEvent* event, EventType eventType,
                             const std::string& eventName) {
    checkEvent(event);
    fireBuiltEvent(GEvent(WINDOW_EVENT, eventType, eventName, this), event);
}

bool GObservable::hasEventListener(const std::string& eventName) const {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventMapMutex);
    return _eventMap.containsKey(eventName);
}

bool GObservable::isAcceptingEvent(int eventClass) const {
    return GEventQueue::instance()->isAcceptingEvent(eventClass);
}

bool GObservable::isAcceptingEvent(const GEvent& event) const {
    // Only the name counts; the class stored in the event is not looked at.
    return isAcceptingEvent(event.getName());
}

bool GObservable::isAcceptingEvent(const std::string& eventName) const {
    // A listener is enough, whatever the queue is waiting for, because fireEvent prefers it to the
    // queue.
    if (hasEventListener(eventName)) {
        return true;
    }
    return isAcceptingEvent(eventClassOfName(eventName));
}

void GObservable::removeEventListener(const std::string& eventName) {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventMapMutex);
    _eventMap.remove(eventName);
}

void GObservable::removeEventListeners(std::initializer_list<std::string> eventNames) {
    for (const std::string& eventName : eventNames) {
        removeEventListener(eventName);
    }
}

void GObservable::storeListener(const std::string& eventName,
                                const GEvent::EventListenerWrapper& wrapper) {
    std::lock_guard<tolvanelib::CrashReleasedMutex> lock(_eventMapMutex);
    _eventMap.put(eventName, wrapper);
}

void GObservable::setEventListener(const std::string& eventName, std::function<void(GEvent)> func) {
    GEvent::EventListenerWrapper wrapper;
    wrapper.handler = std::move(func);
    // Type 0 goes with a function in handler, type 1 with one in handlerVoid.
    wrapper.type = 0;
    storeListener(eventName, wrapper);
}

void GObservable::setEventListener(const std::string& eventName, std::function<void()> func) {
    GEvent::EventListenerWrapper wrapper;
    wrapper.handlerVoid = std::move(func);
    wrapper.type = 1;
    storeListener(eventName, wrapper);
}

void GObservable::setEventListeners(std::initializer_list<std::string> eventNames,
                                    std::function<void(GEvent)> func) {
    for (const std::string& eventName : eventNames) {
        // Each name gets its own copy of the function, so state kept inside it is not shared
        // between the names.
        setEventListener(eventName, func);
    }
}

void GObservable::setEventListeners(std::initializer_list<std::string> eventNames,
                                    std::function<void()> func) {
    for (const std::string& eventName : eventNames) {
        setEventListener(eventName, func);
    }
}
