#pragma once

#include <atomic>
#include <string>

#include <QPointer>
#include <QWidget>

#include "collections/vector.h"
#include "graphics/gobject.h"

// An ordered collection of graphical objects, drawn back (index 0) to front.
// It keeps only their addresses; when its contents change, the top-most
// compound marks its widget for the GUI thread's next frame, without waiting
// (automatic repaint), while repaint() returns once painted. The member list
// changes under the canvas lock; whoever draws a compound holds that lock.
class GCompound : public GObject {
public:
    using GObject::contains;
    using GObject::sendBackward;
    using GObject::sendForward;
    using GObject::sendToBack;
    using GObject::sendToFront;

    GCompound();
    ~GCompound() override;

    bool contains(double x, double y) const override;
    void draw(QPainter* painter) override;
    GRectangle getBounds() const override;
    std::string getType() const override;
    void repaint() override;
    std::string toString() const override;

    virtual void add(GObject* gobj);
    virtual void add(GObject* gobj, double x, double y);
    virtual void add(GObject& gobj);
    virtual void add(GObject& gobj, double x, double y);
    virtual void clear();
    virtual void conditionalRepaint();
    virtual void conditionalRepaintRegion(int x, int y, int width, int height);
    virtual void conditionalRepaintRegion(const GRectangle& bounds);
    virtual GObject* getElement(int index) const;
    virtual GObject* getElementAt(double x, double y) const;
    virtual int getElementCount() const;
    virtual QWidget* getWidget() const;
    virtual bool isAutoRepaint() const;
    virtual bool isEmpty() const;
    virtual void remove(GObject* gobj);
    virtual void remove(GObject& gobj);
    virtual void removeAll();
    virtual void repaintRegion(int x, int y, int width, int height);
    virtual void repaintRegion(const GRectangle& bounds);
    virtual void setAutoRepaint(bool autoRepaint);
    virtual void setWidget(QWidget* widget);

    void sendToFront(GObject* gobj);
    void sendToBack(GObject* gobj);
    void sendForward(GObject* gobj);
    void sendBackward(GObject* gobj);

protected:
    virtual int findGObject(GObject* gobj) const;
    virtual void removeAt(int index);

private:
    friend class GObject;
    friend class GCanvas;

    // What a member's arrival or departure repaints: its enlarged box, or
    // everything when it is transformed.
    struct MemberArea {
        bool whole = false;
        GRectangle bounds;
    };

    // Draws the members that may reach into the area; the caller holds the canvas lock.
    void drawArea(QPainter* painter, const QRect& area);

    // These expect the caller to hold the canvas lock for writing.
    MemberArea takeMemberLocked(int index);
    bool releaseAllLocked();
    void releaseMember(GObject* gobj);
    void forgetMemberLocked(GObject* gobj);
    static MemberArea areaOf(GObject* gobj);
    // Whether the member lists this compound: constant time, as an object is in few compounds.
    bool listsLocked(GObject* gobj) const;
    // Marks the area (all of it when empty) for the top-most widget's next frame.
    void markDirty(const QRect& area);

    // Moves a member to the index target(its index, the last index) gives.
    template <typename Target>
    void moveMember(GObject* gobj, Target target);
    void repaintArea(const MemberArea& area);

    Vector<GObject*> _contents;
    // Guarded: a repaint queued after the widget is gone does nothing.
    QPointer<QWidget> _widget;
    std::atomic<bool> _autoRepaint;
};
