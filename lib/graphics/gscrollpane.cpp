/*
 * Puts another interactor's widget into a Qt scroll area and forwards the settings to that area on
 * the GUI thread. The scroll bar policies are kept twice, as given in the pane's atomics and
 * translated in the Qt widget, so their getters answer without a trip to the GUI thread. The
 * stretch setting lives in the Qt widget alone and is read from there. The shown interactor is
 * held as a plain pointer, so it has to outlive any use of getInteractor's result.
 */
#include "graphics/gscrollpane.h"

#include "graphics/glayout.h"
#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

GScrollPane::GScrollPane(GInteractor* interactor, QWidget* parent)
    : _iqscrollarea(nullptr), _interactor(interactor),
      _horizontalScrollBarPolicy(SCROLLBAR_AS_NEEDED),
      _verticalScrollBarPolicy(SCROLLBAR_AS_NEEDED) {
    // Checked before any widget is made, because the code below asks the interactor for its
    // widget.
    require::nonNull(interactor, "GScrollPane::constructor", "interactor");
    GThread::runOnQtGuiThread([this, interactor, parent] {
        auto* area = new _Internal_QScrollArea(this, getInternalParent(parent));
        _iqscrollarea = area;
        // Qt makes the shown widget a child of the scroll area here, taking it out of any parent
        // it had.
        area->setWidget(interactor->getWidget());
    });
    // Qt's own default is not to resize the shown widget, so stretch has to be turned on, once the
    // area exists.
    setInteractorStretch(true);
    setVisible(false);
}

GScrollPane::~GScrollPane() {
    tolvanelib::detachWidget(_iqscrollarea);
}

GScrollPane::ScrollBarPolicy GScrollPane::getHorizontalScrollBarPolicy() const {
    return _horizontalScrollBarPolicy;
}

GInteractor* GScrollPane::getInteractor() const {
    return _interactor;
}

_Internal_QWidget* GScrollPane::getInternalWidget() const {
    return _iqscrollarea;
}

std::string GScrollPane::getType() const {
    return "GScrollPane";
}

GScrollPane::ScrollBarPolicy GScrollPane::getVerticalScrollBarPolicy() const {
    return _verticalScrollBarPolicy;
}

QWidget* GScrollPane::getWidget() const {
    return _iqscrollarea;
}

bool GScrollPane::isInteractorStretch() const {
    return readOnQtGuiThread([this] { return _iqscrollarea.load()->widgetResizable(); });
}

void GScrollPane::setHorizontalScrollBarPolicy(GScrollPane::ScrollBarPolicy policy) {
    // The stored policy stays as given even if Qt gets another: with a value of 7 the getter
    // returns 7, while the area is set to show bars as needed.
    _horizontalScrollBarPolicy = policy;
    GThread::runOnQtGuiThread([this, policy] {
        _iqscrollarea.load()->setHorizontalScrollBarPolicy(toQtScrollBarPolicy(policy));
    });
}

void GScrollPane::setInteractorStretch(bool stretch) {
    GThread::runOnQtGuiThread([this, stretch] {
        _Internal_QScrollArea* area = _iqscrollarea;
        area->setWidgetResizable(stretch);
        GLayout::forceUpdate(area);
    });
}

// Goes through the two single setters, so an override of either one takes part; the two bars
// change one after the other, not in one step.
void GScrollPane::setScrollBarPolicy(GScrollPane::ScrollBarPolicy policy) {
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void GScrollPane::setVerticalScrollBarPolicy(GScrollPane::ScrollBarPolicy policy) {
    _verticalScrollBarPolicy = policy;
    GThread::runOnQtGuiThread([this, policy] {
        _iqscrollarea.load()->setVerticalScrollBarPolicy(toQtScrollBarPolicy(policy));
    });
}

Qt::ScrollBarPolicy GScrollPane::toQtScrollBarPolicy(GScrollPane::ScrollBarPolicy policy) {
    switch (policy) {
    case SCROLLBAR_ALWAYS:
        return Qt::ScrollBarAlwaysOn;
    case SCROLLBAR_NEVER:
        return Qt::ScrollBarAlwaysOff;
    default:
        return Qt::ScrollBarAsNeeded;
    }
}

_Internal_QScrollArea::_Internal_QScrollArea(GScrollPane* scrollPane, QWidget* parent)
    : InteractorWidget(scrollPane, "_Internal_QScrollArea", parent) {}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QScrollArea::~_Internal_QScrollArea() {
    // Without an owner there is no pointer to clear.
    if (GScrollPane* scrollPane = owner()) {
        scrollPane->_iqscrollarea = nullptr;
    }
}
