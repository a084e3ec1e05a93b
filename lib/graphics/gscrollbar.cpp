/*
 * Wraps a Qt scroll bar so that code on another thread can build, read and change it: reads go
 * through readOnQtGuiThread and changes through GThread::runOnQtGuiThread. The range, value and
 * page size live in the Qt widget alone; GScrollBar holds nothing but a pointer to it, so its
 * getters and setters need the widget to exist. A new value, whether from the user or a setter,
 * comes back as Qt's valueChanged signal, which handleValueChange passes on as the owner's change
 * event.
 */
#include "graphics/gscrollbar.h"

#include "graphics/gslider.h"
#include "graphics/gthread.h"

using tolvanelib::checkSliderMax;
using tolvanelib::checkSliderRange;
using tolvanelib::checkSliderValue;
using tolvanelib::readOnQtGuiThread;

GScrollBar::GScrollBar(GScrollBar::Orientation orientation, int value, int extent, int min, int max,
                       QWidget* parent)
    : _iqscrollbar(nullptr) {
    // setState's checks, made before the widget exists: a widget left behind by a failed
    // constructor would point back to an interactor that is gone.
    checkState(value, min, max);
    const Qt::Orientation qtOrientation = orientation == VERTICAL ? Qt::Vertical : Qt::Horizontal;
    // The widget has to be created before setState and setVisible below, since both work on it.
    GThread::runOnQtGuiThread([this, qtOrientation, parent] {
        _iqscrollbar = new _Internal_QScrollBar(this, qtOrientation, getInternalParent(parent));
    });
    setState(value, extent, min, max);
    setVisible(false);
}

GScrollBar::~GScrollBar() {
    tolvanelib::detachWidget(_iqscrollbar);
}

std::string GScrollBar::getActionEventType() const {
    return "change";
}

int GScrollBar::getExtent() const {
    return readOnQtGuiThread([this] { return _iqscrollbar.load()->pageStep(); });
}

_Internal_QWidget* GScrollBar::getInternalWidget() const {
    return _iqscrollbar;
}

int GScrollBar::getMax() const {
    return readOnQtGuiThread([this] { return _iqscrollbar.load()->maximum(); });
}

int GScrollBar::getMin() const {
    return readOnQtGuiThread([this] { return _iqscrollbar.load()->minimum(); });
}

GScrollBar::Orientation GScrollBar::getOrientation() const {
    const Qt::Orientation orientation =
        readOnQtGuiThread([this] { return _iqscrollbar.load()->orientation(); });
    return orientation == Qt::Vertical ? VERTICAL : HORIZONTAL;
}

std::string GScrollBar::getType() const {
    return "QGScrollBar";
}

int GScrollBar::getValue() const {
    return readOnQtGuiThread([this] { return _iqscrollbar.load()->value(); });
}

QWidget* GScrollBar::getWidget() const {
    return _iqscrollbar;
}

void GScrollBar::setExtent(int extent) {
    GThread::runOnQtGuiThread([this, extent] { _iqscrollbar.load()->setPageStep(extent); });
}

// Qt pulls the value into the new range by itself: with a value of 80, setMax(50) leaves 50 and so
// also leads to a change event.
void GScrollBar::setMax(int max) {
    checkSliderMax(getMin(), max, "GScrollBar::setMax");
    GThread::runOnQtGuiThread([this, max] { _iqscrollbar.load()->setMaximum(max); });
    // The preferred length depends on the range, so it is worked out again after each change of a
    // limit.
    updateSize();
}

void GScrollBar::setMin(int min) {
    checkSliderRange(min, getMax(), "GScrollBar::setMin");
    GThread::runOnQtGuiThread([this, min] { _iqscrollbar.load()->setMinimum(min); });
    updateSize();
}

void GScrollBar::checkState(int value, int min, int max) {
    checkSliderRange(min, max, "GScrollBar::setState");
    checkSliderValue(value, min, max, "GScrollBar::setState");
}

// Sets range, value and page in one step on the GUI thread, after the check has passed, so refused
// numbers leave the bar as it was.
void GScrollBar::setState(int value, int extent, int min, int max) {
    checkState(value, min, max);
    GThread::runOnQtGuiThread([this, value, extent, min, max] {
        _Internal_QScrollBar* bar = _iqscrollbar;
        // The range goes first because Qt clamps a value to the current range: going from 0..100
        // to 200..300 with value 250, setting the value first would leave 100. The clamping can
        // also signal a value in between: 80 in 0..100, set to 20 in 0..50, passes through 50.
        bar->setRange(min, max);
        bar->setValue(value);
        bar->setPageStep(extent);
    });
    updateSize();
}

// Setting the value that the bar already has gives no change event, as Qt signals real changes
// alone.
void GScrollBar::setValue(int value) {
    checkSliderValue(value, getMin(), getMax(), "GScrollBar::setValue");
    GThread::runOnQtGuiThread([this, value] { _iqscrollbar.load()->setValue(value); });
}

// A range of 0 to 100 prefers 101 pixels, as both ends count.
void GScrollBar::updateSize() {
    GThread::runOnQtGuiThread([this] {
        _Internal_QScrollBar* bar = _iqscrollbar;
        bar->update();
        bar->updateGeometry();
        // Counted in double, where a range's length cannot overflow.
        const double length = static_cast<double>(bar->maximum()) - bar->minimum() + 1;
        const QSize hint = bar->sizeHint();
        if (bar->orientation() == Qt::Vertical) {
            bar->setPreferredSize(hint.width(), length);
        } else {
            bar->setPreferredSize(length, hint.height());
        }
    });
}

_Internal_QScrollBar::_Internal_QScrollBar(GScrollBar* scrollBar, Qt::Orientation orientation,
                                           QWidget* parent)
    : InteractorWidget(scrollBar, "_Internal_QScrollBar", orientation, parent) {
    connect(this, &QScrollBar::valueChanged, this, &_Internal_QScrollBar::handleValueChange);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QScrollBar::~_Internal_QScrollBar() {
    // There may be no owner left to tell, in which case nothing needs clearing.
    if (GScrollBar* scrollBar = owner()) {
        scrollBar->_iqscrollbar = nullptr;
    }
}

void _Internal_QScrollBar::handleValueChange(int /*value*/) {
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "change");
}
