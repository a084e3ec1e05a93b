/*
 * Backs the GSlider interactor with a QSlider. Arguments are checked on the calling thread, then
 * the setters hand the change to the GUI thread; the getters read the live widget there, so range
 * and value are held by the widget and not copied here. When the widget's value changes, its
 * valueChanged signal runs handleChange, which fires the owner's change event. The owner reaches
 * the widget through _iqslider, which the widget's destructor sets to null.
 */
#include "graphics/gslider.h"

#include <QKeyEvent>

#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::checkSliderMax;
using tolvanelib::checkSliderRange;
using tolvanelib::checkSliderValue;
using tolvanelib::readOnQtGuiThread;

namespace {

Qt::Orientation toQtOrientation(GSlider::Orientation orientation) {
    return orientation == GSlider::HORIZONTAL ? Qt::Horizontal : Qt::Vertical;
}

} // namespace

namespace tolvanelib {

void checkSliderRange(int min, int max, const std::string& caller) {
    require::require(min <= max, caller,
                     "min (" + std::to_string(min) + ") cannot be greater than max (" +
                         std::to_string(max) + ")");
}

// Makes the same test as checkSliderRange but puts the blame on max: setMax(3) with min 5 reports
// that max (3) cannot be less than min (5). Equal bounds pass both checks.
void checkSliderMax(int min, int max, const std::string& caller) {
    require::require(min <= max, caller,
                     "max (" + std::to_string(max) + ") cannot be less than min (" +
                         std::to_string(min) + ")");
}

void checkSliderValue(int value, int min, int max, const std::string& caller) {
    require::inRange(value, min, max, caller, "value");
}

} // namespace tolvanelib

GSlider::GSlider(int min, int max, int value, QWidget* parent)
    : GSlider(HORIZONTAL, min, max, value, parent) {}

GSlider::GSlider(GSlider::Orientation orientation, int min, int max, int value, QWidget* parent)
    : _iqslider(nullptr) {
    checkSliderRange(min, max, "GSlider::constructor");
    checkSliderValue(value, min, max, "GSlider::constructor");
    GThread::runOnQtGuiThread([this, orientation, min, max, value, parent] {
        _Internal_QSlider* slider =
            new _Internal_QSlider(this, toQtOrientation(orientation), getInternalParent(parent));
        // Stored before the range and value are set, because those calls can already emit
        // valueChanged and reach the owner.
        _iqslider = slider;
        // The range has to come first: a new QSlider spans 0 to 99, so setting 150 before the
        // range 100 to 200 would clamp it to 99, and the range would then lift it to just 100.
        slider->setRange(min, max);
        slider->setValue(value);
    });
    setVisible(false);
}

GSlider::~GSlider() {
    tolvanelib::detachWidget(_iqslider);
}

std::string GSlider::getActionEventType() const {
    return "change";
}

_Internal_QWidget* GSlider::getInternalWidget() const {
    return _iqslider;
}

int GSlider::getMajorTickSpacing() const {
    return readOnQtGuiThread([this] { return _iqslider.load()->tickInterval(); });
}

int GSlider::getMax() const {
    return readOnQtGuiThread([this] { return _iqslider.load()->maximum(); });
}

int GSlider::getMin() const {
    return readOnQtGuiThread([this] { return _iqslider.load()->minimum(); });
}

int GSlider::getMinorTickSpacing() const {
    return getMajorTickSpacing();
}

GSlider::Orientation GSlider::getOrientation() const {
    const Qt::Orientation orientation =
        readOnQtGuiThread([this] { return _iqslider.load()->orientation(); });
    return orientation == Qt::Vertical ? VERTICAL : HORIZONTAL;
}

bool GSlider::getPaintLabels() const {
    return false;
}

bool GSlider::getPaintTicks() const {
    return true;
}

bool GSlider::getSnapToTicks() const {
    return true;
}

std::string GSlider::getType() const {
    return "GSlider";
}

int GSlider::getValue() const {
    return readOnQtGuiThread([this] { return _iqslider.load()->value(); });
}

QWidget* GSlider::getWidget() const {
    return _iqslider;
}

void GSlider::setMajorTickSpacing(int spacing) {
    GThread::runOnQtGuiThread([this, spacing] { _iqslider.load()->setTickInterval(spacing); });
}

void GSlider::setMax(int max) {
    // A value above the new max is pulled down by Qt: at value 80, setMax(50) leaves 50 and emits
    // valueChanged.
    checkSliderMax(getMin(), max, "GSlider::setMax");
    GThread::runOnQtGuiThread([this, max] { _iqslider.load()->setMaximum(max); });
}

void GSlider::setMin(int min) {
    // Tested against the present max, so going from 0..100 to 200..300 by calling setMin(200)
    // first is refused; setRange() moves both ends at once.
    checkSliderRange(min, getMax(), "GSlider::setMin");
    GThread::runOnQtGuiThread([this, min] { _iqslider.load()->setMinimum(min); });
}

void GSlider::setMinorTickSpacing(int spacing) {
    setMajorTickSpacing(spacing);
}

void GSlider::setPaintLabels(bool /*paint*/) {}

void GSlider::setPaintTicks(bool paint) {
    const QSlider::TickPosition position = paint ? QSlider::TicksBothSides : QSlider::NoTicks;
    GThread::runOnQtGuiThread([this, position] { _iqslider.load()->setTickPosition(position); });
}

void GSlider::setRange(int min, int max) {
    checkSliderRange(min, max, "GSlider::setRange");
    GThread::runOnQtGuiThread([this, min, max] { _iqslider.load()->setRange(min, max); });
}

void GSlider::setSnapToTicks(bool /*snap*/) {}

void GSlider::setState(int min, int max, int value) {
    // Both checks use the new bounds, not the widget's current ones. Going from 0..100 at 50 to
    // (200, 300, 250), setRange first lifts the value to 200 and setValue then makes it 250, so
    // valueChanged is emitted twice.
    checkSliderRange(min, max, "GSlider::setState");
    checkSliderValue(value, min, max, "GSlider::setState");
    GThread::runOnQtGuiThread([this, min, max, value] {
        _Internal_QSlider* slider = _iqslider;
        slider->setRange(min, max);
        slider->setValue(value);
    });
}

void GSlider::setValue(int value) {
    checkSliderValue(value, getMin(), getMax(), "GSlider::setValue");
    // Setting the value already held emits no valueChanged, so no event follows.
    GThread::runOnQtGuiThread([this, value] { _iqslider.load()->setValue(value); });
}

_Internal_QSlider::_Internal_QSlider(GSlider* slider, Qt::Orientation orientation, QWidget* parent)
    : InteractorWidget(slider, "_Internal_QSlider", orientation, parent) {
    connect(this, &QSlider::valueChanged, this, &_Internal_QSlider::handleChange);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QSlider::~_Internal_QSlider() {
    if (GSlider* slider = owner()) {
        slider->_iqslider = nullptr;
    }
}

void _Internal_QSlider::handleChange(int /*value*/) {
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "change");
}

void _Internal_QSlider::keyPressEvent(QKeyEvent* event) {
    // This override keeps the key from QSlider, which moves the handle on arrow keys, unless
    // keyPressToOwner() passes it on.
    keyPressToOwner(event);
}

void _Internal_QSlider::keyReleaseEvent(QKeyEvent* event) {
    keyReleaseToOwner(event);
}
