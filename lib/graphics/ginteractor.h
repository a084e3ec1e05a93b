#pragma once

#include <QSize>
#include <atomic>
#include <functional>
#include <shared_mutex>
#include <string>
#include <utility>

#include "graphics/gobservable.h"
#include "graphics/gthread.h"
#include "graphics/gtypes.h"
#include "system/crashreleasedmutex.h"
#include "util/require.h"

class GContainer;
class QColor;
class QFont;
class QIcon;
class QKeyEvent;
class QMouseEvent;
class QPixmap;
class QWidget;

// The part every Qt-side widget of an interactor shares: the minimum and
// preferred sizes the library keeps for it (-1 by -1 while unset), and the
// detach that cuts the widget's pointer back to its interactor.
class _Internal_QWidget {
public:
    _Internal_QWidget();
    virtual ~_Internal_QWidget();
    virtual void detach();
    virtual QSize getMinimumSize() const;
    virtual bool hasMinimumSize() const;
    virtual QSize getPreferredSize() const;
    virtual bool hasPreferredSize() const;
    virtual void setMinimumSize(double width, double height);
    virtual void setMinimumSize(const QSize& size);
    virtual void setPreferredSize(double width, double height);
    virtual void setPreferredSize(const QSize& size);

private:
    GDimension _minimumSize;
    GDimension _preferredSize;
};

// Base of every widget. Changes go to the Qt widget on the GUI thread and
// return once made there; queries of the Qt widget are read on the GUI thread
// too, while what the library keeps itself (name, action command, icon) is
// read where it is asked for.
class GInteractor : public GObservable {
public:
    // Where a widget with an icon shows its text.
    enum TextPosition { TEXT_BESIDE_ICON = 0, TEXT_BELOW_ICON = 1, TEXT_ONLY = 2 };

    ~GInteractor() override;

    bool eventsEnabled() const override;

    virtual void addActionListener();
    virtual std::string getAccelerator() const;
    virtual std::string getActionCommand() const;
    virtual std::string getBackground() const;
    virtual int getBackgroundInt() const;
    virtual GRectangle getBounds() const;
    virtual std::string getColor() const;
    virtual int getColorInt() const;
    virtual GContainer* getContainer() const;
    virtual std::string getFont() const;
    virtual std::string getForeground() const;
    virtual int getForegroundInt() const;
    virtual double getHeight() const;
    virtual int getID() const;
    virtual std::string getIcon() const;
    virtual _Internal_QWidget* getInternalWidget() const = 0;
    virtual GPoint getLocation() const;
    virtual double getMinimumHeight() const;
    virtual GDimension getMinimumSize() const;
    virtual double getMinimumWidth() const;
    virtual char getMnemonic() const;
    virtual std::string getName() const;
    virtual double getPreferredHeight() const;
    virtual GDimension getPreferredSize() const;
    virtual double getPreferredWidth() const;
    virtual GDimension getSize() const;
    virtual QWidget* getWidget() const = 0;
    virtual double getWidth() const;
    virtual double getX() const;
    virtual double getY() const;
    virtual bool inBounds(double x, double y) const;
    virtual bool inBounds(int x, int y) const;
    virtual bool isEnabled() const;
    virtual bool isVisible() const;
    virtual void removeActionListener();
    virtual void removeClickListener();
    virtual void removeDoubleClickListener();
    virtual void removeKeyListener();
    virtual void removeMouseListener();
    virtual void requestFocus();
    virtual void setAccelerator(const std::string& accelerator);
    virtual void setActionCommand(const std::string& actionCommand);
    virtual void setActionListener(std::function<void(GEvent)> func);
    virtual void setActionListener(std::function<void()> func);
    virtual void setBackground(int rgb);
    virtual void setBackground(const std::string& color);
    virtual void setBounds(double x, double y, double width, double height);
    virtual void setBounds(const GRectangle& size);
    virtual void setClickListener(std::function<void(GEvent)> func);
    virtual void setClickListener(std::function<void()> func);
    virtual void setColor(int rgb);
    virtual void setColor(const std::string& color);
    virtual void setDoubleClickListener(std::function<void(GEvent)> func);
    virtual void setDoubleClickListener(std::function<void()> func);
    virtual void setEnabled(bool value);
    virtual void setFont(const QFont& font);
    virtual void setFont(const std::string& font);
    virtual void setForeground(int rgb);
    virtual void setForeground(const std::string& color);
    virtual void setHeight(double height);
    virtual void setIcon(const QIcon& icon);
    virtual void setIcon(const QPixmap& icon);
    virtual void setIcon(const std::string& filename, bool retainIconSize);
    virtual void setKeyListener(std::function<void(GEvent)> func);
    virtual void setKeyListener(std::function<void()> func);
    virtual void setLocation(double x, double y);
    virtual void setMinimumSize(double width, double height);
    virtual void setMinimumSize(const GDimension& size);
    virtual void setMnemonic(char mnemonic);
    virtual void setMouseListener(std::function<void(GEvent)> func);
    virtual void setMouseListener(std::function<void()> func);
    virtual void setName(const std::string& name);
    virtual void setPreferredHeight(double height);
    virtual void setPreferredSize(double width, double height);
    virtual void setPreferredSize(const GDimension& size);
    virtual void setPreferredWidth(double width);
    virtual void setSize(double width, double height);
    virtual void setSize(const GDimension& size);
    virtual void setTooltip(const std::string& tooltipText);
    virtual void setVisible(bool visible);
    virtual void setWidth(double width);
    virtual void setX(double x);
    virtual void setY(double y);

    static QWidget* getInternalParent(QWidget* parent);
    static std::string normalizeAccelerator(const std::string& accelerator);

    // Containers attach and detach their children.
    friend class GContainer;

protected:
    GInteractor();

    virtual std::string getActionEventType() const;
    virtual std::string getDefaultInteractorName() const;
    virtual void lockForRead();
    virtual void lockForReadConst() const;
    virtual void lockForWrite();
    virtual void lockForWriteConst() const;
    virtual void setContainer(GContainer* container);
    virtual void unlock();
    virtual void unlockConst() const;

    std::string _actionCommand;
    std::string _actionEventType;
    std::string _icon;
    std::string _name;
    int _id;
    GContainer* _container;
    // For programs' own use; the library never takes it, so it need not be
    // recursive. unlock() tells the two modes apart by the writer's flag,
    // which only the writer sets and clears.
    mutable tolvanelib::CrashReleasedSharedMutex _lock;
    mutable bool _lockedForWrite;

    static std::atomic<int> _interactorCount;

private:
    void applyForeground(const QColor& color);
    void applyBackground(const QColor& color);
};

namespace tolvanelib {

// The work of the Qt-side widgets that needs no template, out of line; InteractorWidget below
// is the way to use it.
void nameInteractorWidget(QWidget* widget, const GInteractor* owner, const char* className);
bool ownerAccepts(const GInteractor* owner, const std::string& eventName);
bool passToOwner(GInteractor* owner, QKeyEvent* event, EventType eventType,
                 const std::string& eventName);
bool passToOwner(GInteractor* owner, QMouseEvent* event, EventType eventType,
                 const std::string& eventName);
GEvent ownerEvent(GInteractor* owner, EventClass eventClass, EventType eventType,
                  const std::string& eventName);
void fireOwnerEvent(GInteractor* owner, EventClass eventClass, EventType eventType,
                    const std::string& eventName);
void fireMouseEvent(GInteractor* owner, QMouseEvent* event, EventClass eventClass,
                    EventType eventType, const std::string& eventName);

// An interactor's destructor lets its widget go: the pointer is cut on the GUI thread, where the
// widget may be about to fire, and the widget fires nothing more. Qt keeps the widget.
template <typename Widget>
void detachWidget(std::atomic<Widget*>& widget) {
    GThread::runOnQtGuiThread([&widget] {
        if (Widget* detached = widget.exchange(nullptr)) {
            detached->detach();
        }
    });
}

// The Qt side of an interactor: the Qt widget that it shows (first base), the sizes the
// library keeps for it (second base) and the back pointer to its owner, which detach() cuts.
// A Qt-side class derives from it, adds Q_OBJECT (which moc refuses in a template) with its
// own signals and slots, and hands Qt's events to its owner through the helpers below:
//
//     class _Internal_QSlider : public tolvanelib::InteractorWidget<QSlider, GSlider> {
//         Q_OBJECT
//     public:
//         _Internal_QSlider(GSlider* slider, Qt::Orientation orientation, QWidget* parent)
//             : InteractorWidget(slider, "_Internal_QSlider", orientation, parent) {}
//         void keyPressEvent(QKeyEvent* event) override { keyPressToOwner(event); }
//     };
template <typename QtWidget, typename Owner>
class InteractorWidget : public QtWidget, public _Internal_QWidget {
public:
    // Builds the Qt widget from the arguments after the class name, checks the owner and names
    // the widget after its class and its owner's id.
    template <typename... QtArguments>
    InteractorWidget(Owner* owner, const char* className, QtArguments&&... qtArguments)
        : QtWidget(std::forward<QtArguments>(qtArguments)...), _owner(owner),
          _className(className) {
        nameInteractorWidget(this, owner, className);
    }

    // The preferred size the library keeps, once both its dimensions are set; else Qt's hint.
    QSize sizeHint() const override {
        return hasPreferredSize() ? getPreferredSize() : QtWidget::sizeHint();
    }

    void detach() override { _owner = nullptr; }

protected:
    // Null once the owner has gone.
    Owner* owner() const { return _owner; }

    // Whether there is an owner and it takes events of this name.
    bool accepts(const std::string& eventName) const { return ownerAccepts(_owner, eventName); }

    // The caller text of the class's checks, as "_Internal_QSlider::keyPressEvent".
    std::string caller(const char* operation) const {
        return std::string(_className) + "::" + operation;
    }

    // Fires a key or mouse event to an owner that takes it. False when a listener marked the
    // event ignored, which keeps the Qt widget from handling it.
    template <typename QtEvent>
    bool passToOwner(QtEvent* event, EventType eventType, const std::string& eventName) {
        return tolvanelib::passToOwner(_owner, event, eventType, eventName);
    }

    // The interactors' key rule: an owner that takes the key hears of it first, then the Qt
    // widget handles it unless the owner's listener ignored it.
    void keyPressToOwner(QKeyEvent* event) {
        require::nonNull(event, caller("keyPressEvent"), "event");
        if (passToOwner(event, KEY_PRESSED, "keypress")) {
            QtWidget::keyPressEvent(event);
        }
    }

    void keyReleaseToOwner(QKeyEvent* event) {
        require::nonNull(event, caller("keyReleaseEvent"), "event");
        if (passToOwner(event, KEY_RELEASED, "keyrelease")) {
            QtWidget::keyReleaseEvent(event);
        }
    }

    // The double-click rule, first half: Qt's own handler runs, then whether the owner takes
    // "doubleclick"; the class then emits its signal and fires with fireMouseEvent.
    bool doubleClickReachesOwner(QMouseEvent* event) {
        require::nonNull(event, caller("mouseDoubleClickEvent"), "event");
        QtWidget::mouseDoubleClickEvent(event);
        return accepts("doubleclick");
    }

    // An event of the owner's with its action command; only while there is an owner.
    GEvent ownerEvent(EventClass eventClass, EventType eventType,
                      const std::string& eventName) const {
        return tolvanelib::ownerEvent(_owner, eventClass, eventType, eventName);
    }

    // These fire nothing without an owner; the owner's fireEvent drops what no one listens to.
    void fireOwnerEvent(EventClass eventClass, EventType eventType, const std::string& eventName) {
        tolvanelib::fireOwnerEvent(_owner, eventClass, eventType, eventName);
    }

    // An event of the owner's that carries Qt's mouse button and the position in the widget.
    void fireMouseEvent(QMouseEvent* event, EventClass eventClass, EventType eventType,
                        const std::string& eventName) {
        tolvanelib::fireMouseEvent(_owner, event, eventClass, eventType, eventName);
    }

private:
    Owner* _owner;
    const char* _className;
};

} // namespace tolvanelib
