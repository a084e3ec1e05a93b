/*
 * Declares the listener registry and event sender that event-firing classes derive from. A derived
 * class passes its Qt events to the matching fireGEvent overload, or a finished event to
 * fireEvent, while a program registers functions by event name. A sender can ask isAcceptingEvent
 * beforehand whether an event has a listener or a class the queue accepts. Listeners can be
 * changed from one thread while another fires events.
 */
#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

#include "collections/map.h"
#include "graphics/gevent.h"
#include "system/crashreleasedmutex.h"

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QTimerEvent;
class QWheelEvent;
class QWindowStateChangeEvent;

// Base of every object that fires events. Keeps at most one listener per event
// name; an event without a listener goes to the event queue.
class GObservable {
public:
    GObservable();
    virtual ~GObservable();

    virtual bool eventsEnabled() const;
    virtual std::string getType() const = 0;
    virtual void setEventsEnabled(bool eventsEnabled);
    virtual std::string toString() const;

    virtual void clearEventListeners();
    virtual void ensureThreadSafety(const std::string& memberName = "");
    // Not const, because sending sets the event's source to this object.
    virtual void fireEvent(GEvent& event);
    // Overriding one of these overloads hides the others in the derived class unless it adds a
    // using declaration.
    virtual void fireGEvent(QEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QCloseEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QKeyEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QMouseEvent* event, EventType eventType, const std::string& eventName,
                            const std::string& actionCommand = "");
    virtual void fireGEvent(QResizeEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QTimerEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QWheelEvent* event, EventType eventType, const std::string& eventName);
    virtual void fireGEvent(QWindowStateChangeEvent* event, EventType eventType,
                            const std::string& eventName);
    virtual bool hasEventListener(const std::string& eventName) const;
    virtual bool isAcceptingEvent(int eventClass) const;
    virtual bool isAcceptingEvent(const GEvent& event) const;
    virtual bool isAcceptingEvent(const std::string& eventName) const;
    virtual void removeEventListener(const std::string& eventName);
    virtual void removeEventListeners(std::initializer_list<std::string> eventNames);
    virtual void setEventListener(const std::string& eventName, std::function<void(GEvent)> func);
    // The function's parameters pick the overload: a lambda without parameters can only match this
    // one.
    virtual void setEventListener(const std::string& eventName, std::function<void()> func);
    virtual void setEventListeners(std::initializer_list<std::string> eventNames,
                                   std::function<void(GEvent)> func);
    virtual void setEventListeners(std::initializer_list<std::string> eventNames,
                                   std::function<void()> func);

private:
    void storeListener(const std::string& eventName, const GEvent::EventListenerWrapper& wrapper);
    void fireBuiltEvent(GEvent event, QEvent* qtEvent);

    Map<std::string, GEvent::EventListenerWrapper> _eventMap;
    // Guards _eventMap; mutable so that the const hasEventListener can lock it.
    mutable tolvanelib::CrashReleasedMutex _eventMapMutex;
    // Atomic because fireEvent reads it without holding the mutex, perhaps while another thread
    // sets it.
    std::atomic<bool> _eventsEnabled;
};
