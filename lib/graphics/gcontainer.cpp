#include "graphics/gcontainer.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QSizePolicy>
#include <algorithm>

#include "graphics/glayout.h"
#include "graphics/gthread.h"
#include "system/error.h"
#include "util/require.h"
#include "util/strlib.h"

using tolvanelib::readOnQtGuiThread;

const int GContainer::MARGIN_DEFAULT = 5;
const int GContainer::SPACING_DEFAULT = 8;

namespace {

const int FLOW_STRETCH = 99;
const int CENTER_STRETCH = 999;

bool isSide(GContainer::Region region) {
    return region != GContainer::REGION_CENTER;
}

} // namespace

// ---- GContainer: the program side ----

GContainer::GContainer(Layout layout, QWidget* parent) : _iqcontainer(nullptr), _layout(layout) {
    GThread::runOnQtGuiThread([this, layout, parent] {
        _iqcontainer = new _Internal_QContainer(this, layout, getInternalParent(parent));
    });
    setVisible(false);
}

GContainer::GContainer(Layout /*layout*/, int rows, int cols, QWidget* parent)
    : _iqcontainer(nullptr), _layout(LAYOUT_GRID) {
    GThread::runOnQtGuiThread([this, rows, cols, parent] {
        _iqcontainer = new _Internal_QContainer(this, rows, cols, getInternalParent(parent));
    });
    setVisible(false);
}

GContainer::~GContainer() {
    if (_iqcontainer) {
        _iqcontainer->detach();
        _iqcontainer = nullptr;
    }
}

std::string GContainer::getType() const {
    return "GContainer";
}

_Internal_QWidget* GContainer::getInternalWidget() const {
    return _iqcontainer;
}

QWidget* GContainer::getWidget() const {
    return _iqcontainer;
}

GDimension GContainer::getPreferredSize() const {
    const QSize size = readOnQtGuiThread([this] { return _iqcontainer->getPreferredSize(); });
    return GDimension(size.width(), size.height());
}

void GContainer::add(GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::add");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    // Checked here so that the error reaches the caller instead of the GUI thread.
    if (_iqcontainer->getLayoutType() == LAYOUT_NONE) {
        error("GContainer::add: no layout has been set");
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    GThread::runOnQtGuiThread([this, widget] {
        widget->setParent(_iqcontainer);
        _iqcontainer->add(widget);
    });
}

void GContainer::add(GInteractor& interactor) {
    add(&interactor);
}

void GContainer::addToGrid(GInteractor* interactor, int row, int col, int rowspan, int colspan) {
    require::nonNull(interactor, "GContainer::addToGrid");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    GThread::runOnQtGuiThread([this, widget, row, col, rowspan, colspan] {
        _iqcontainer->addToGrid(widget, row, col, rowspan, colspan);
    });
}

void GContainer::addToGrid(GInteractor& interactor, int row, int col, int rowspan, int colspan) {
    addToGrid(&interactor, row, col, rowspan, colspan);
}

void GContainer::addToRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::addToRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    if (region == REGION_CENTER) {
        clearRegion(REGION_CENTER);
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    _interactorsByRegion[region].add(interactor);
    GThread::runOnQtGuiThread(
        [this, widget, region] { _iqcontainer->addToRegion(widget, region); });
}

void GContainer::addToRegion(GInteractor* interactor, const std::string& region) {
    addToRegion(interactor, stringToRegion(region));
}

void GContainer::addToRegion(GInteractor& interactor, Region region) {
    addToRegion(&interactor, region);
}

void GContainer::addToRegion(GInteractor& interactor, const std::string& region) {
    addToRegion(&interactor, stringToRegion(region));
}

void GContainer::clear() {
    for (GInteractor* interactor : _interactors) {
        interactor->setContainer(nullptr);
    }
    _interactors.clear();
    _interactorsByRegion.clear();
    GThread::runOnQtGuiThread([this] { _iqcontainer->clear(); });
}

void GContainer::clearRegion(Region region) {
    for (GInteractor* interactor : _interactorsByRegion.get(region)) {
        interactor->setContainer(nullptr);
        interactor->setVisible(false);
        _interactors.removeValue(interactor);
    }
    _interactorsByRegion.remove(region);
    GThread::runOnQtGuiThread([this, region] { _iqcontainer->clearRegion(region); });
}

void GContainer::clearRegion(const std::string& region) {
    clearRegion(stringToRegion(region));
}

bool GContainer::contains(GInteractor* interactor) const {
    return interactor && readOnQtGuiThread([this, interactor] {
               return _iqcontainer->contains(interactor->getWidget());
           });
}

bool GContainer::contains(GInteractor& interactor) const {
    return contains(&interactor);
}

Vector<GInteractor*> GContainer::getDescendents(const std::string& type) const {
    Vector<GInteractor*> result;
    bool everyType = type.empty() || type == "*";
    for (GInteractor* interactor : _interactors) {
        if (everyType || equalsIgnoreCase(interactor->getType(), type)) {
            result.add(interactor);
        }
        if (equalsIgnoreCase(interactor->getType(), "GContainer")) {
            result.addAll(static_cast<GContainer*>(interactor)->getDescendents(type));
        }
    }
    return result;
}

GInteractor* GContainer::getInteractor(int i) const {
    return _interactors.get(i);
}

const Vector<GInteractor*>& GContainer::getInteractors() const {
    return _interactors;
}

int GContainer::getInteractorCount() const {
    return _interactors.size();
}

GInteractor* GContainer::getInteractorByRegion(int i, Region region) const {
    return _interactorsByRegion.get(region).get(i);
}

GInteractor* GContainer::getInteractorByRegion(int i, const std::string& region) const {
    return getInteractorByRegion(i, stringToRegion(region));
}

int GContainer::getInteractorCountByRegion(Region region) const {
    return _interactorsByRegion.get(region).size();
}

int GContainer::getInteractorCountByRegion(const std::string& region) const {
    return getInteractorCountByRegion(stringToRegion(region));
}

GContainer::Layout GContainer::getLayout() const {
    return _layout;
}

double GContainer::getMargin() const {
    return readOnQtGuiThread([this] { return _iqcontainer->getMargin(); });
}

double GContainer::getPadding() const {
    const QMargins margins = paddingMargins();
    return (margins.left() + margins.top() + margins.right() + margins.bottom()) / 4.0;
}

double GContainer::getPaddingBottom() const {
    return paddingMargins().bottom();
}

double GContainer::getPaddingLeft() const {
    return paddingMargins().left();
}

double GContainer::getPaddingRight() const {
    return paddingMargins().right();
}

double GContainer::getPaddingTop() const {
    return paddingMargins().top();
}

QMargins GContainer::paddingMargins() const {
    return readOnQtGuiThread([this] { return _iqcontainer->contentsMargins(); });
}

double GContainer::getRegionHeight(Region region) const {
    return getRegionSize(region).height;
}

double GContainer::getRegionHeight(const std::string& region) const {
    return getRegionHeight(stringToRegion(region));
}

GDimension GContainer::getRegionSize(Region region) const {
    const QSize size = readOnQtGuiThread([this, region] {
        QLayout* layout = _iqcontainer->layoutForRegion(region);
        return layout ? layout->geometry().size() : QSize(0, 0);
    });
    return GDimension(size.width(), size.height());
}

GDimension GContainer::getRegionSize(const std::string& region) const {
    return getRegionSize(stringToRegion(region));
}

double GContainer::getRegionWidth(Region region) const {
    return getRegionSize(region).width;
}

double GContainer::getRegionWidth(const std::string& region) const {
    return getRegionWidth(stringToRegion(region));
}

double GContainer::getSpacing() const {
    return readOnQtGuiThread([this] { return _iqcontainer->getSpacing(); });
}

void GContainer::insert(int index, GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::insert");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(this);
    _interactors.insert(index, interactor);
    GThread::runOnQtGuiThread([this, index, widget] { _iqcontainer->insert(index, widget); });
}

void GContainer::insert(int index, GInteractor& interactor) {
    insert(index, &interactor);
}

void GContainer::insertToRegion(int index, GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::insertToRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    if (region == REGION_CENTER) {
        clearRegion(REGION_CENTER);
    }
    interactor->setContainer(this);
    _interactors.add(interactor);
    _interactorsByRegion[region].insert(index, interactor);
    GThread::runOnQtGuiThread(
        [this, index, widget, region] { _iqcontainer->insertToRegion(index, widget, region); });
}

void GContainer::insertToRegion(int index, GInteractor* interactor, const std::string& region) {
    insertToRegion(index, interactor, stringToRegion(region));
}

void GContainer::insertToRegion(int index, GInteractor& interactor, Region region) {
    insertToRegion(index, &interactor, region);
}

void GContainer::insertToRegion(int index, GInteractor& interactor, const std::string& region) {
    insertToRegion(index, &interactor, stringToRegion(region));
}

bool GContainer::isEmpty() const {
    return _interactors.isEmpty();
}

bool GContainer::regionContains(GInteractor* interactor, Region region) const {
    return interactor && readOnQtGuiThread([this, interactor, region] {
               return _iqcontainer->regionContains(interactor->getWidget(), region);
           });
}

bool GContainer::regionContains(GInteractor* interactor, const std::string& region) const {
    return regionContains(interactor, stringToRegion(region));
}

bool GContainer::regionContains(GInteractor& interactor, Region region) const {
    return regionContains(&interactor, region);
}

bool GContainer::regionContains(GInteractor& interactor, const std::string& region) const {
    return regionContains(&interactor, stringToRegion(region));
}

void GContainer::forget(GInteractor* interactor) {
    _interactors.removeValue(interactor);
    for (Region region : _interactorsByRegion) {
        Vector<GInteractor*>& list = _interactorsByRegion[region];
        int index = list.indexOf(interactor);
        if (index >= 0) {
            list.remove(index);
            return;
        }
    }
}

void GContainer::remove(GInteractor* interactor) {
    require::nonNull(interactor, "GContainer::remove");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(nullptr);
    forget(interactor);
    GThread::runOnQtGuiThread([this, widget] { _iqcontainer->remove(widget); });
}

void GContainer::remove(GInteractor& interactor) {
    remove(&interactor);
}

void GContainer::remove(int index) {
    remove(_interactors.get(index));
}

void GContainer::removeFromRegion(GInteractor* interactor, Region region) {
    require::nonNull(interactor, "GContainer::removeFromRegion");
    QWidget* widget = interactor->getWidget();
    if (!widget) {
        return;
    }
    interactor->setContainer(nullptr);
    _interactors.removeValue(interactor);
    if (_interactorsByRegion.containsKey(region)) {
        _interactorsByRegion[region].removeValue(interactor);
    }
    GThread::runOnQtGuiThread(
        [this, widget, region] { _iqcontainer->removeFromRegion(widget, region); });
}

void GContainer::removeFromRegion(GInteractor* interactor, const std::string& region) {
    removeFromRegion(interactor, stringToRegion(region));
}

void GContainer::removeFromRegion(GInteractor& interactor, Region region) {
    removeFromRegion(&interactor, region);
}

void GContainer::removeFromRegion(GInteractor& interactor, const std::string& region) {
    removeFromRegion(&interactor, stringToRegion(region));
}

void GContainer::removeFromRegion(int index, Region region) {
    removeFromRegion(_interactorsByRegion.get(region).get(index), region);
}

void GContainer::removeFromRegion(int index, const std::string& region) {
    removeFromRegion(index, stringToRegion(region));
}

void GContainer::setAlignment(HorizontalAlignment halign, VerticalAlignment valign) {
    setHorizontalAlignment(halign);
    setVerticalAlignment(valign);
}

void GContainer::setHorizontalAlignment(HorizontalAlignment halign) {
    GThread::runOnQtGuiThread([this, halign] { _iqcontainer->setHorizontalAlignment(halign); });
}

void GContainer::setVerticalAlignment(VerticalAlignment valign) {
    GThread::runOnQtGuiThread([this, valign] { _iqcontainer->setVerticalAlignment(valign); });
}

void GContainer::setMargin(double margin) {
    GThread::runOnQtGuiThread(
        [this, margin] { _iqcontainer->setMargin(static_cast<int>(margin)); });
}

void GContainer::setPadding(double padding) {
    setPadding(padding, padding, padding, padding);
}

void GContainer::setPadding(double topBottom, double leftRight) {
    setPadding(topBottom, leftRight, topBottom, leftRight);
}

void GContainer::setPadding(double top, double right, double bottom, double left) {
    GThread::runOnQtGuiThread([this, top, right, bottom, left] {
        _iqcontainer->setPadding(static_cast<int>(top), static_cast<int>(right),
                                 static_cast<int>(bottom), static_cast<int>(left));
    });
}

void GContainer::setRegionAlignment(Region region, HorizontalAlignment halign) {
    setRegionHorizontalAlignment(region, halign);
}

void GContainer::setRegionAlignment(Region region, VerticalAlignment valign) {
    setRegionVerticalAlignment(region, valign);
}

void GContainer::setRegionAlignment(Region region, HorizontalAlignment halign,
                                    VerticalAlignment valign) {
    GThread::runOnQtGuiThread([this, region, halign, valign] {
        _iqcontainer->setRegionAlignment(region, halign, valign);
    });
}

void GContainer::setRegionAlignment(const std::string& region, const std::string& align) {
    setRegionAlignment(stringToRegion(region), toHorizontalAlignment(align),
                       toVerticalAlignment(align));
}

void GContainer::setRegionAlignment(const std::string& region, const std::string& halign,
                                    const std::string& valign) {
    setRegionAlignment(stringToRegion(region), toHorizontalAlignment(halign),
                       toVerticalAlignment(valign));
}

void GContainer::setRegionHorizontalAlignment(Region region, HorizontalAlignment halign) {
    GThread::runOnQtGuiThread(
        [this, region, halign] { _iqcontainer->setRegionHorizontalAlignment(region, halign); });
}

void GContainer::setRegionHorizontalAlignment(const std::string& region,
                                              const std::string& halign) {
    setRegionHorizontalAlignment(stringToRegion(region), toHorizontalAlignment(halign));
}

void GContainer::setRegionVerticalAlignment(const std::string& region, const std::string& valign) {
    setRegionVerticalAlignment(stringToRegion(region), toVerticalAlignment(valign));
}

void GContainer::setRegionVerticalAlignment(Region region, VerticalAlignment valign) {
    GThread::runOnQtGuiThread(
        [this, region, valign] { _iqcontainer->setRegionVerticalAlignment(region, valign); });
}

void GContainer::setSpacing(double spacing) {
    GThread::runOnQtGuiThread(
        [this, spacing] { _iqcontainer->setSpacing(static_cast<int>(spacing)); });
}

GContainer::Region GContainer::stringToRegion(const std::string& regionStr) {
    std::string text = toLowerCase(trim(regionStr));
    if (stringContains(text, "north") || stringContains(text, "top")) {
        return REGION_NORTH;
    }
    if (stringContains(text, "south") || stringContains(text, "bottom")) {
        return REGION_SOUTH;
    }
    if (stringContains(text, "west") || stringContains(text, "left")) {
        return REGION_WEST;
    }
    if (stringContains(text, "east") || stringContains(text, "right")) {
        return REGION_EAST;
    }
    return REGION_CENTER;
}

// ---- _Internal_QContainer: the Qt side ----

_Internal_QContainer::_Internal_QContainer(GContainer* gcontainer, GContainer::Layout layoutType,
                                           QWidget* parent)
    : InteractorWidget(gcontainer, "_Internal_QContainer", parent),
      _layoutType(GContainer::LAYOUT_NONE), _halign(HALIGN_CENTER), _valign(VALIGN_MIDDLE),
      _margin(GContainer::MARGIN_DEFAULT), _spacing(GContainer::SPACING_DEFAULT), _cols(0),
      _currentIndex(-1), _overallLayout(nullptr), _northLayout(nullptr), _southLayout(nullptr),
      _westLayout(nullptr), _eastLayout(nullptr), _centerLayout(nullptr), _middleLayout(nullptr) {
    setLayoutType(layoutType);
    if (layout()) {
        setSpacing(GContainer::SPACING_DEFAULT);
    }
}

_Internal_QContainer::_Internal_QContainer(GContainer* gcontainer, int /*rows*/, int cols,
                                           QWidget* parent)
    : _Internal_QContainer(gcontainer, GContainer::LAYOUT_NONE, parent) {
    _cols = cols;
    setLayoutType(GContainer::LAYOUT_GRID);
    setMargin(GContainer::MARGIN_DEFAULT);
    setSpacing(GContainer::SPACING_DEFAULT);
}

bool _Internal_QContainer::isBorder() const {
    return _layoutType == GContainer::LAYOUT_BORDER;
}

bool _Internal_QContainer::isFlow() const {
    return _layoutType == GContainer::LAYOUT_FLOW_HORIZONTAL ||
           _layoutType == GContainer::LAYOUT_FLOW_VERTICAL;
}

QBoxLayout* _Internal_QContainer::flowBox() const {
    return isFlow() ? static_cast<QBoxLayout*>(layout()) : nullptr;
}

QBoxLayout* _Internal_QContainer::boxForRegion(GContainer::Region region) const {
    switch (region) {
    case GContainer::REGION_NORTH:
        return _northLayout;
    case GContainer::REGION_SOUTH:
        return _southLayout;
    case GContainer::REGION_WEST:
        return _westLayout;
    case GContainer::REGION_EAST:
        return _eastLayout;
    default:
        return _centerLayout;
    }
}

QLayout* _Internal_QContainer::layoutForRegion(GContainer::Region region) const {
    return boxForRegion(region);
}

QBoxLayout* _Internal_QContainer::makeBox(bool horizontal, const char* name, int spacing) {
    QBoxLayout* box = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                 : static_cast<QBoxLayout*>(new QVBoxLayout);
    box->setObjectName(QString::fromStdString(name + std::to_string(owner()->getID())));
    box->setSpacing(spacing);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

void _Internal_QContainer::setLayoutType(GContainer::Layout layoutType) {
    if (layoutType == _layoutType) {
        return;
    }
    if (layoutType < GContainer::LAYOUT_NONE || layoutType > GContainer::LAYOUT_GRID) {
        layoutType = GContainer::LAYOUT_FLOW_HORIZONTAL;
    }
    _layoutType = layoutType;

    if (layoutType == GContainer::LAYOUT_GRID) {
        setLayout(new QGridLayout);
        return;
    }

    if (layoutType == GContainer::LAYOUT_BORDER) {
        _overallLayout = makeBox(false, "_overallLayout_", 0);
        _northLayout = makeBox(true, "_northLayout_", _spacing);
        _southLayout = makeBox(true, "_southLayout_", _spacing);
        _westLayout = makeBox(false, "_westLayout_", _spacing);
        _eastLayout = makeBox(false, "_eastLayout_", _spacing);
        _centerLayout = makeBox(true, "_centerLayout_", 0);
        _middleLayout = makeBox(true, "_middleLayout_", 0);
        for (QBoxLayout* side : {_northLayout, _southLayout, _westLayout, _eastLayout}) {
            side->addStretch(FLOW_STRETCH);
            side->addStretch(FLOW_STRETCH);
        }
        _centerLayout->addStretch(CENTER_STRETCH);
        _overallLayout->addLayout(_northLayout, 0);
        _overallLayout->addLayout(_middleLayout, FLOW_STRETCH);
        _overallLayout->addLayout(_southLayout, 0);
        _middleLayout->addLayout(_westLayout, 0);
        _middleLayout->addLayout(_centerLayout, FLOW_STRETCH);
        _middleLayout->addLayout(_eastLayout, 0);
        setLayout(_overallLayout);
        setRegionAlignment(GContainer::REGION_NORTH, HALIGN_CENTER, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_SOUTH, HALIGN_CENTER, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_WEST, HALIGN_LEFT, VALIGN_MIDDLE);
        setRegionAlignment(GContainer::REGION_EAST, HALIGN_LEFT, VALIGN_MIDDLE);
        return;
    }

    if (layoutType == GContainer::LAYOUT_NONE) {
        return;
    }
    QBoxLayout* box = layoutType == GContainer::LAYOUT_FLOW_VERTICAL
                          ? static_cast<QBoxLayout*>(new QVBoxLayout)
                          : static_cast<QBoxLayout*>(new QHBoxLayout);
    box->setSpacing(getSpacing());
    box->setContentsMargins(getMargin(), getMargin(), getMargin(), getMargin());
    box->addStretch(FLOW_STRETCH);
    box->addStretch(FLOW_STRETCH);
    setLayout(box);
    setHorizontalAlignment(getHorizontalAlignment());
    setVerticalAlignment(getVerticalAlignment());
}

QSize _Internal_QContainer::getPreferredSize() const {
    if (!isBorder()) {
        return layout() ? layout()->sizeHint() : QWidget::sizeHint();
    }
    QSize north = GLayout::getProperSize(_northLayout);
    QSize south = GLayout::getProperSize(_southLayout);
    QSize west = GLayout::getProperSize(_westLayout);
    QSize east = GLayout::getProperSize(_eastLayout);
    QSize center(0, 0);
    QWidget* centerWidget =
        _centerLayout->count() > 0 ? _centerLayout->itemAt(0)->widget() : nullptr;
    if (centerWidget) {
        center = GLayout::getPreferredSize(centerWidget);
    }
    return QSize(center.width() + west.width() + east.width(),
                 center.height() + north.height() + south.height());
}

// A border container at this size gives its center at least `center` and
// every side region its size hint. Other layouts have no center.
QSize _Internal_QContainer::getSizeAroundCenter(const QSize& center) const {
    if (!isBorder()) {
        return QSize(0, 0);
    }
    QSize north = _northLayout->sizeHint();
    QSize south = _southLayout->sizeHint();
    QSize west = _westLayout->sizeHint();
    QSize east = _eastLayout->sizeHint();
    int width =
        std::max({west.width() + center.width() + east.width(), north.width(), south.width()});
    int height =
        north.height() + std::max({center.height(), west.height(), east.height()}) + south.height();
    QMargins padding = contentsMargins();
    return QSize(width + padding.left() + padding.right(),
                 height + padding.top() + padding.bottom());
}

void _Internal_QContainer::add(QWidget* widget) {
    switch (_layoutType) {
    case GContainer::LAYOUT_NONE:
        error("GContainer::add: no layout has been set");
    case GContainer::LAYOUT_BORDER:
        addToRegion(widget, GContainer::REGION_CENTER);
        return;
    case GContainer::LAYOUT_GRID: {
        _currentIndex++;
        int row = _cols > 0 ? _currentIndex / _cols : 0;
        int col = _cols > 0 ? _currentIndex % _cols : 0;
        static_cast<QGridLayout*>(layout())->addWidget(widget, row, col);
        break;
    }
    default:
        flowBox()->insertWidget(flowBox()->count() - 1, widget);
        break;
    }
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::addToGrid(QWidget* widget, int row, int col, int rowspan, int colspan) {
    if (_layoutType != GContainer::LAYOUT_GRID) {
        add(widget);
        return;
    }
    static_cast<QGridLayout*>(layout())->addWidget(widget, row, col, rowspan, colspan);
    _currentIndex = row * _cols + col;
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::addToRegion(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        add(widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_CENTER) {
        GLayout::clearLayout(_centerLayout);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        policy.setHorizontalStretch(CENTER_STRETCH);
        policy.setVerticalStretch(CENTER_STRETCH);
        widget->setSizePolicy(policy);
        _centerLayout->addWidget(widget, CENTER_STRETCH);
    } else {
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        box->insertWidget(box->count() - 1, widget);
    }
    widget->show();
    fixAlignment(widget, region);
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::insert(int index, QWidget* widget) {
    if (isBorder()) {
        insertToRegion(index, widget, GContainer::REGION_CENTER);
        return;
    }
    if (_layoutType == GContainer::LAYOUT_GRID) {
        int row = _cols > 0 ? index / _cols : 0;
        int col = _cols > 0 ? index % _cols : 0;
        static_cast<QGridLayout*>(layout())->addWidget(widget, row, col);
    } else if (flowBox()) {
        flowBox()->insertWidget(index + 1, widget);
    } else {
        return;
    }
    widget->show();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::insertToRegion(int index, QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        insert(index, widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_CENTER) {
        GLayout::clearLayout(_centerLayout);
        _centerLayout->addWidget(widget);
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        box->insertWidget(index + 1, widget);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    widget->show();
    fixAlignment(widget, region);
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::fixAlignment(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        return;
    }
    bool hasH = _regionHalign.containsKey(region);
    bool hasV = _regionValign.containsKey(region);
    Qt::Alignment flags;
    if (hasH) {
        flags |= toQtAlignment(_regionHalign.get(region));
    }
    if (hasV) {
        flags |= toQtAlignment(_regionValign.get(region));
    }
    if (hasH || hasV) {
        boxForRegion(region)->setAlignment(widget, flags);
    }
}

// A side region's box has its two stretches; any more items are widgets.
void _Internal_QContainer::fixMargin(QLayout* layout, bool hasStretch) {
    if (!hasStretch || !layout) {
        return;
    }
    int margin = layout->count() > 2 ? _margin : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    GLayout::invalidateLayout(layout);
}

void _Internal_QContainer::remove(QWidget* widget) {
    if (isBorder()) {
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_WEST, GContainer::REGION_EAST}) {
            removeFromRegion(widget, region);
        }
        return;
    }
    if (layout()) {
        layout()->removeWidget(widget);
        GLayout::forceUpdate(this);
    }
}

void _Internal_QContainer::removeFromRegion(QWidget* widget, GContainer::Region region) {
    if (!isBorder()) {
        remove(widget);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    bool held = GLayout::contains(box, widget);
    if (held) {
        widget->hide();
        box->removeWidget(widget);
        box->update();
    }
    // A child that GContainer detached has left the box already; an emptied
    // side region must still lose its margin.
    fixMargin(box, isSide(region));
    if (held) {
        GLayout::forceUpdate(this);
    }
}

// Hides and takes out the widget at widgetIndex, counting widgets only.
void _Internal_QContainer::removeWidgetAt(QLayout* layout, int widgetIndex) {
    if (!layout) {
        return;
    }
    int seen = 0;
    for (int i = 0; i < layout->count(); i++) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        if (seen++ == widgetIndex) {
            widget->hide();
            layout->removeWidget(widget);
            GLayout::invalidateLayout(layout);
            return;
        }
    }
}

void _Internal_QContainer::remove(int index) {
    if (isBorder()) {
        removeFromRegion(index, GContainer::REGION_CENTER);
        return;
    }
    removeWidgetAt(layout(), index);
}

void _Internal_QContainer::removeFromRegion(int index, GContainer::Region region) {
    if (!isBorder()) {
        remove(index);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    removeWidgetAt(box, index);
    fixMargin(box, isSide(region));
}

void _Internal_QContainer::clear() {
    if (isBorder()) {
        for (GContainer::Region region :
             {GContainer::REGION_NORTH, GContainer::REGION_SOUTH, GContainer::REGION_WEST,
              GContainer::REGION_EAST, GContainer::REGION_CENTER}) {
            clearRegion(region);
        }
        return;
    }
    GLayout::clearLayout(layout());
    _currentIndex = -1;
    setHorizontalAlignment(getHorizontalAlignment());
    setVerticalAlignment(getVerticalAlignment());
}

void _Internal_QContainer::clearRegion(GContainer::Region region) {
    if (!isBorder()) {
        clear();
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    GLayout::clearLayout(box);
    if (_regionHalign.containsKey(region)) {
        setRegionHorizontalAlignment(region, _regionHalign.get(region));
    }
    if (_regionValign.containsKey(region)) {
        setRegionVerticalAlignment(region, _regionValign.get(region));
    }
    fixMargin(box, isSide(region));
    GLayout::forceUpdate(this);
}

bool _Internal_QContainer::contains(QWidget* widget) const {
    if (!isBorder()) {
        return GLayout::contains(layout(), widget);
    }
    for (QLayout* box : {static_cast<QLayout*>(_northLayout), static_cast<QLayout*>(_southLayout),
                         static_cast<QLayout*>(_westLayout), static_cast<QLayout*>(_eastLayout),
                         static_cast<QLayout*>(_centerLayout)}) {
        if (GLayout::contains(box, widget)) {
            return true;
        }
    }
    return false;
}

bool _Internal_QContainer::regionContains(QWidget* widget, GContainer::Region region) const {
    if (!isBorder()) {
        return contains(widget);
    }
    return GLayout::contains(boxForRegion(region), widget);
}

HorizontalAlignment _Internal_QContainer::getHorizontalAlignment() const {
    return _halign;
}

VerticalAlignment _Internal_QContainer::getVerticalAlignment() const {
    return _valign;
}

GContainer::Layout _Internal_QContainer::getLayoutType() const {
    return _layoutType;
}

int _Internal_QContainer::getMargin() const {
    return _margin;
}

QLayout* _Internal_QContainer::getQLayout() const {
    return layout();
}

int _Internal_QContainer::getSpacing() const {
    return _spacing;
}

bool _Internal_QContainer::isRegionStretch(GContainer::Region region) const {
    return _regionStretch.get(region);
}

void _Internal_QContainer::setRegionStretch(GContainer::Region region, bool stretch) {
    _regionStretch.put(region, stretch);
}

void _Internal_QContainer::alignWidgets(QLayout* layout, int first, int last,
                                        Qt::Alignment alignment) {
    for (int i = first; i <= last && i < layout->count(); i++) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget) {
            layout->setAlignment(widget, alignment);
        }
    }
}

// Swaps the stretches at both ends of a box for ones of the given factors.
void _Internal_QContainer::replaceEndStretches(QBoxLayout* box, int leading, int trailing) {
    if (box->count() > 1) {
        delete box->takeAt(box->count() - 1);
        delete box->takeAt(0);
    }
    box->insertStretch(0, leading);
    box->addStretch(trailing);
}

void _Internal_QContainer::setHorizontalAlignment(HorizontalAlignment halign) {
    _halign = halign;
    switch (_layoutType) {
    case GContainer::LAYOUT_FLOW_HORIZONTAL:
        replaceEndStretches(flowBox(), halign == HALIGN_LEFT ? 0 : FLOW_STRETCH,
                            halign == HALIGN_RIGHT ? 0 : FLOW_STRETCH);
        break;
    case GContainer::LAYOUT_FLOW_VERTICAL:
        alignWidgets(layout(), 1, layout()->count() - 2, toQtAlignment(halign));
        break;
    case GContainer::LAYOUT_BORDER:
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_EAST, GContainer::REGION_WEST}) {
            setRegionHorizontalAlignment(region, halign);
        }
        break;
    case GContainer::LAYOUT_GRID:
        alignWidgets(layout(), 0, layout()->count() - 1, toQtAlignment(halign));
        break;
    default:
        break;
    }
}

void _Internal_QContainer::setVerticalAlignment(VerticalAlignment valign) {
    _valign = valign;
    switch (_layoutType) {
    case GContainer::LAYOUT_FLOW_HORIZONTAL:
        alignWidgets(layout(), 1, layout()->count() - 2, toQtAlignment(valign));
        break;
    case GContainer::LAYOUT_FLOW_VERTICAL:
        replaceEndStretches(flowBox(), valign == VALIGN_TOP ? 0 : FLOW_STRETCH,
                            valign == VALIGN_BOTTOM ? 0 : FLOW_STRETCH);
        break;
    case GContainer::LAYOUT_BORDER:
        for (GContainer::Region region :
             {GContainer::REGION_CENTER, GContainer::REGION_NORTH, GContainer::REGION_SOUTH,
              GContainer::REGION_EAST, GContainer::REGION_WEST}) {
            setRegionVerticalAlignment(region, valign);
        }
        break;
    case GContainer::LAYOUT_GRID:
        alignWidgets(layout(), 0, layout()->count() - 1, toQtAlignment(valign));
        break;
    default:
        break;
    }
}

void _Internal_QContainer::setRegionAlignment(GContainer::Region region, HorizontalAlignment halign,
                                              VerticalAlignment valign) {
    setRegionHorizontalAlignment(region, halign);
    setRegionVerticalAlignment(region, valign);
}

void _Internal_QContainer::setRegionHorizontalAlignment(GContainer::Region region,
                                                        HorizontalAlignment halign) {
    _regionHalign.put(region, halign);
    if (!isBorder()) {
        setHorizontalAlignment(halign);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_NORTH || region == GContainer::REGION_SOUTH) {
        replaceEndStretches(box,
                            halign == HALIGN_CENTER || halign == HALIGN_RIGHT ? FLOW_STRETCH : 0,
                            halign == HALIGN_LEFT || halign == HALIGN_CENTER ? FLOW_STRETCH : 0);
    } else {
        Qt::Alignment flags = toQtAlignment(halign);
        QSizePolicy::Policy policy =
            (flags & Qt::AlignJustify) ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        for (int i = 0; i < box->count(); i++) {
            QWidget* widget = box->itemAt(i)->widget();
            if (widget) {
                box->setAlignment(widget, flags);
                widget->setSizePolicy(policy, widget->sizePolicy().verticalPolicy());
            }
        }
    }
    box->update();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::setRegionVerticalAlignment(GContainer::Region region,
                                                      VerticalAlignment valign) {
    _regionValign.put(region, valign);
    if (!isBorder()) {
        setVerticalAlignment(valign);
        return;
    }
    QBoxLayout* box = boxForRegion(region);
    if (region == GContainer::REGION_WEST || region == GContainer::REGION_EAST) {
        replaceEndStretches(box,
                            valign == VALIGN_MIDDLE || valign == VALIGN_BOTTOM ? FLOW_STRETCH : 0,
                            valign == VALIGN_TOP || valign == VALIGN_MIDDLE ? FLOW_STRETCH : 0);
    } else {
        Qt::Alignment flags = toQtAlignment(valign);
        QSizePolicy::Policy policy =
            valign == VALIGN_STRETCH ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        for (int i = 0; i < box->count(); i++) {
            QWidget* widget = box->itemAt(i)->widget();
            if (widget) {
                box->setAlignment(widget, flags);
                widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), policy);
            }
        }
    }
    box->update();
    GLayout::forceUpdate(this);
}

void _Internal_QContainer::setMargin(int margin) {
    _margin = margin;
    if (!layout()) {
        return;
    }
    if (isBorder()) {
        for (QLayout* side :
             {static_cast<QLayout*>(_northLayout), static_cast<QLayout*>(_southLayout),
              static_cast<QLayout*>(_westLayout), static_cast<QLayout*>(_eastLayout)}) {
            fixMargin(side, true);
        }
        return;
    }
    layout()->setContentsMargins(margin, margin, margin, margin);
}

void _Internal_QContainer::setSpacing(int spacing) {
    _spacing = spacing;
    if (!layout()) {
        return;
    }
    if (isBorder()) {
        for (QBoxLayout* box :
             {_northLayout, _southLayout, _westLayout, _eastLayout, _centerLayout}) {
            box->setSpacing(spacing);
        }
        return;
    }
    layout()->setSpacing(spacing);
}

void _Internal_QContainer::setPadding(int padding) {
    setPadding(padding, padding, padding, padding);
}

void _Internal_QContainer::setPadding(int top, int right, int bottom, int left) {
    setContentsMargins(left, top, right, bottom);
    if (isBorder()) {
        for (QBoxLayout* side : {_northLayout, _southLayout, _westLayout, _eastLayout}) {
            side->setContentsMargins(left, top, right, bottom);
        }
    }
    GLayout::forceUpdate(this);
}
