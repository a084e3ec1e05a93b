/*
 * Creates the spacer's widget on the GUI thread once both sizes pass the check, and clears the
 * owner's pointer if Qt deletes that widget first.
 */
#include "graphics/gspacer.h"

#include "graphics/gthread.h"
#include "util/require.h"

GSpacer::GSpacer(double width, double height, QWidget* parent) : _iqspacer(nullptr) {
    // Refused sizes raise the error before a widget exists.
    require::nonNegative2D(width, height, "GSpacer::constructor", "width", "height");
    GThread::runOnQtGuiThread([this, width, height, parent] {
        _iqspacer = new _Internal_QSpacer(this, width, height, getInternalParent(parent));
    });
    setVisible(false);
}

GSpacer::~GSpacer() {
    tolvanelib::detachWidget(_iqspacer);
}

_Internal_QWidget* GSpacer::getInternalWidget() const {
    return _iqspacer;
}

std::string GSpacer::getType() const {
    return "GSpacer";
}

QWidget* GSpacer::getWidget() const {
    return _iqspacer;
}

_Internal_QSpacer::_Internal_QSpacer(GSpacer* spacer, double width, double height, QWidget* parent)
    : InteractorWidget(spacer, "_Internal_QSpacer", parent) {
    // The cast drops fractions, so 10.9 by 5.2 becomes 10 by 5 pixels.
    setFixedSize(static_cast<int>(width), static_cast<int>(height));
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QSpacer::~_Internal_QSpacer() {
    if (GSpacer* spacer = owner()) {
        spacer->_iqspacer = nullptr;
    }
}
