/*
 * Splits a container into two classes: GContainer, which program code calls, and
 * _Internal_QContainer, which works on the Qt layouts. GContainer keeps the children as program
 * objects and passes their widgets across through _iqcontainer. Indexes cross unchanged, so both
 * sides have to hold the children in the same order. GContainer's own fields hold no alignment,
 * margin or spacing; its setters and getters for these go through to the Qt side.
 */
#pragma once

#include <QWidget>
#include <string>

#include "collections/map.h"
#include "collections/vector.h"
#include "graphics/ginteractor.h"
#include "graphics/gtypes.h"

// Only pointers to the layout classes appear here, so declaring them is enough and the Qt layout
// headers stay out of this one.
class QBoxLayout;
class QLayout;
// Declared ahead because GContainer holds a pointer to it. The full class has to come after
// GContainer, whose nested Layout and Region types its signatures use.
class _Internal_QContainer;

// An interactor that holds other interactors and lays them out in a flow, a
// grid or five border regions. The layout kind is fixed when it is made.
class GContainer : public GInteractor {
public:
    // The kind decides which calls fit: add() refuses LAYOUT_NONE, addToGrid() takes cells, and
    // the region calls belong to LAYOUT_BORDER.
    enum Layout {
        LAYOUT_NONE = 0,
        LAYOUT_FLOW_HORIZONTAL = 1,
        LAYOUT_FLOW_VERTICAL = 2,
        LAYOUT_BORDER = 3,
        LAYOUT_GRID = 4
    };

    // Also the key type of the per-region maps. REGION_CENTER differs from the others: it keeps
    // one child, and it is what stringToRegion() falls back to.
    enum Region {
        REGION_CENTER = 0,
        REGION_EAST = 1,
        REGION_NORTH = 2,
        REGION_SOUTH = 3,
        REGION_WEST = 4
    };

    // The values are given in the source file, so code that sees only this header cannot use them
    // where a compile-time constant is needed, such as an array size.
    static const int MARGIN_DEFAULT;
    static const int SPACING_DEFAULT;

    GContainer(Layout layout = LAYOUT_FLOW_HORIZONTAL, QWidget* parent = nullptr);
    // Always makes a grid; the layout argument has no effect.
    GContainer(Layout layout, int rows, int cols, QWidget* parent = nullptr);
    ~GContainer() override;

    std::string getType() const override;
    _Internal_QWidget* getInternalWidget() const override;
    GDimension getPreferredSize() const override;
    QWidget* getWidget() const override;

    // The add, insert and remove families are overloaded and virtual. A subclass that overrides
    // one overload hides the others of that name unless it has a using declaration. The pointer
    // and enum versions are the ones to override, since the rest forward to them.
    virtual void add(GInteractor* interactor);
    virtual void add(GInteractor& interactor);
    // The spans count cells from the given one: column 2 with colspan 2 covers columns 2 and 3.
    virtual void addToGrid(GInteractor* interactor, int row, int col, int rowspan = 1,
                           int colspan = 1);
    virtual void addToGrid(GInteractor& interactor, int row, int col, int rowspan = 1,
                           int colspan = 1);
    virtual void addToRegion(GInteractor* interactor, Region region);
    // Only the text overloads have a default, which keeps a call without a region unambiguous.
    // "Center" leads to REGION_CENTER, so such a call replaces the child that is there.
    virtual void addToRegion(GInteractor* interactor, const std::string& region = "Center");
    virtual void addToRegion(GInteractor& interactor, Region region);
    virtual void addToRegion(GInteractor& interactor, const std::string& region = "Center");
    virtual void clear();
    virtual void clearRegion(Region region);
    virtual void clearRegion(const std::string& region);
    virtual bool contains(GInteractor* interactor) const;
    virtual bool contains(GInteractor& interactor) const;
    // Without an argument it returns the whole tree below this container.
    virtual Vector<GInteractor*> getDescendents(const std::string& type = "") const;
    virtual GInteractor* getInteractor(int i) const;
    // The reference stays tied to this container and follows its later changes.
    virtual const Vector<GInteractor*>& getInteractors() const;
    virtual int getInteractorCount() const;
    virtual GInteractor* getInteractorByRegion(int i, Region region) const;
    virtual GInteractor* getInteractorByRegion(int i, const std::string& region) const;
    virtual int getInteractorCountByRegion(Region region) const;
    virtual int getInteractorCountByRegion(const std::string& region) const;
    virtual Layout getLayout() const;
    virtual double getMargin() const;
    virtual double getPadding() const;
    virtual double getPaddingBottom() const;
    virtual double getPaddingLeft() const;
    virtual double getPaddingRight() const;
    virtual double getPaddingTop() const;
    // Width and height are each taken from a fresh getRegionSize() call. Call that once when both
    // are needed, so that they come from the same moment.
    virtual double getRegionHeight(Region region) const;
    virtual double getRegionHeight(const std::string& region) const;
    virtual GDimension getRegionSize(Region region) const;
    virtual GDimension getRegionSize(const std::string& region) const;
    virtual double getRegionWidth(Region region) const;
    virtual double getRegionWidth(const std::string& region) const;
    virtual double getSpacing() const;
    virtual void insert(int index, GInteractor* interactor);
    virtual void insert(int index, GInteractor& interactor);
    virtual void insertToRegion(int index, GInteractor* interactor, Region region);
    virtual void insertToRegion(int index, GInteractor* interactor, const std::string& region);
    virtual void insertToRegion(int index, GInteractor& interactor, Region region);
    virtual void insertToRegion(int index, GInteractor& interactor, const std::string& region);
    virtual bool isEmpty() const;
    virtual bool regionContains(GInteractor* interactor, Region region) const;
    virtual bool regionContains(GInteractor* interactor, const std::string& region) const;
    virtual bool regionContains(GInteractor& interactor, Region region) const;
    virtual bool regionContains(GInteractor& interactor, const std::string& region) const;
    virtual void remove(GInteractor* interactor);
    virtual void remove(GInteractor& interactor);
    virtual void remove(int index);
    virtual void removeFromRegion(GInteractor* interactor, Region region);
    virtual void removeFromRegion(GInteractor* interactor, const std::string& region);
    virtual void removeFromRegion(GInteractor& interactor, Region region);
    virtual void removeFromRegion(GInteractor& interactor, const std::string& region);
    virtual void removeFromRegion(int index, Region region);
    virtual void removeFromRegion(int index, const std::string& region);
    virtual void setAlignment(HorizontalAlignment halign, VerticalAlignment valign);
    virtual void setHorizontalAlignment(HorizontalAlignment halign);
    virtual void setMargin(double margin);
    virtual void setPadding(double padding);
    virtual void setPadding(double topBottom, double leftRight);
    // The order is top, right, bottom, left, whereas Qt's own margin calls take left, top, right,
    // bottom.
    virtual void setPadding(double top, double right, double bottom, double left);
    virtual void setVerticalAlignment(VerticalAlignment valign);
    virtual void setRegionAlignment(Region region, HorizontalAlignment halign);
    virtual void setRegionAlignment(Region region, VerticalAlignment valign);
    virtual void setRegionAlignment(Region region, HorizontalAlignment halign,
                                    VerticalAlignment valign);
    // The second text is read for both axes; the three-text overload gives each axis its own.
    virtual void setRegionAlignment(const std::string& region, const std::string& align);
    virtual void setRegionAlignment(const std::string& region, const std::string& halign,
                                    const std::string& valign);
    virtual void setRegionHorizontalAlignment(Region region, HorizontalAlignment halign);
    virtual void setRegionHorizontalAlignment(const std::string& region, const std::string& halign);
    virtual void setRegionVerticalAlignment(const std::string& region, const std::string& valign);
    virtual void setRegionVerticalAlignment(Region region, VerticalAlignment valign);
    virtual void setSpacing(double spacing);

    static Region stringToRegion(const std::string& regionStr);

private:
    // Takes the child out of the program-side lists without touching Qt.
    void forget(GInteractor* interactor);
    // One GUI-thread read that the padding getters share.
    QMargins paddingMargins() const;

    // Null until the constructor's GUI-thread step has run, and null again once the destructor has
    // detached the widget.
    _Internal_QContainer* _iqcontainer;
    // Children of all regions together, in order of arrival except where insert() chose a
    // position. Not owned.
    Vector<GInteractor*> _interactors;
    // Filled by the region calls only. A child listed here is in _interactors too, so both must
    // change together.
    Map<Region, Vector<GInteractor*>> _interactorsByRegion;
    // Lets getLayout() answer without the GUI thread. It has to agree with the kind held by the Qt
    // side, which is what add() checks.
    Layout _layout;

    friend class _Internal_QContainer;
};

// The Qt side of a container: owns the Qt layouts and places the children's
// widgets in them. Runs on the GUI thread.
class _Internal_QContainer : public tolvanelib::InteractorWidget<QWidget, GContainer> {
    Q_OBJECT

public:
    // Runs while GContainer's constructor is still at work, so a virtual call on gcontainer would
    // not yet reach a subclass's override.
    _Internal_QContainer(GContainer* gcontainer, GContainer::Layout layoutType,
                         QWidget* parent = nullptr);
    _Internal_QContainer(GContainer* gcontainer, int rows, int cols, QWidget* parent = nullptr);

    virtual void add(QWidget* widget);
    virtual void addToGrid(QWidget* widget, int row, int col, int rowspan = 1, int colspan = 1);
    virtual void addToRegion(QWidget* widget, GContainer::Region region);
    virtual void clear();
    virtual void clearRegion(GContainer::Region region);
    // GContainer passes on whatever getWidget() returned, so the pointer may be null here.
    virtual bool contains(QWidget* widget) const;
    virtual void fixAlignment(QWidget* widget, GContainer::Region region);
    virtual void fixMargin(QLayout* layout, bool hasStretch = false);
    virtual HorizontalAlignment getHorizontalAlignment() const;
    virtual VerticalAlignment getVerticalAlignment() const;
    // GContainer::add() calls this directly on the calling thread, not through the GUI thread.
    virtual GContainer::Layout getLayoutType() const;
    virtual int getMargin() const;
    QSize getPreferredSize() const override;
    QSize getSizeAroundCenter(const QSize& center) const;
    virtual QLayout* getQLayout() const;
    virtual int getSpacing() const;
    // The index is the child's position in GContainer::_interactors, so it counts widgets.
    virtual void insert(int index, QWidget* widget);
    virtual void insertToRegion(int index, QWidget* widget, GContainer::Region region);
    virtual bool isRegionStretch(GContainer::Region region) const;
    // May return null, which GContainer::getRegionSize() turns into a size of 0 by 0.
    virtual QLayout* layoutForRegion(GContainer::Region region) const;
    virtual bool regionContains(QWidget* widget, GContainer::Region region) const;
    virtual void remove(QWidget* widget);
    virtual void removeFromRegion(QWidget* widget, GContainer::Region region);
    virtual void remove(int index);
    virtual void removeFromRegion(int index, GContainer::Region region);
    virtual void setHorizontalAlignment(HorizontalAlignment halign);
    virtual void setLayoutType(GContainer::Layout layout);
    virtual void setMargin(int margin);
    virtual void setPadding(int padding);
    // Receives whole numbers, already cut down by GContainer::setPadding().
    virtual void setPadding(int top, int right, int bottom, int left);
    virtual void setRegionAlignment(GContainer::Region region, HorizontalAlignment halign,
                                    VerticalAlignment valign);
    virtual void setRegionHorizontalAlignment(GContainer::Region region,
                                              HorizontalAlignment halign);
    virtual void setRegionStretch(GContainer::Region region, bool stretch = true);
    virtual void setRegionVerticalAlignment(GContainer::Region region, VerticalAlignment valign);
    virtual void setSpacing(int spacing);
    virtual void setVerticalAlignment(VerticalAlignment valign);

private:
    bool isBorder() const;
    bool isFlow() const;
    QBoxLayout* boxForRegion(GContainer::Region region) const;
    QBoxLayout* flowBox() const;
    QBoxLayout* makeBox(bool horizontal, const char* name, int spacing);
    void alignWidgets(QLayout* layout, int first, int last, Qt::Alignment alignment);
    // A Qt box shares its spare room among its stretches by their factors: equal ones at both ends
    // centre the widgets, and a single one in front pushes them to the far end.
    void replaceEndStretches(QBoxLayout* box, int leading, int trailing);
    // Qt counts stretches as layout items too, so a widget's index and its item index can differ:
    // behind one leading stretch, widget 0 is item 1.
    void removeWidgetAt(QLayout* layout, int widgetIndex);

    GContainer::Layout _layoutType;
    HorizontalAlignment _halign;
    VerticalAlignment _valign;
    int _margin;
    int _spacing;
    int _cols;
    int _currentIndex;
    QBoxLayout* _overallLayout;
    QBoxLayout* _northLayout;
    QBoxLayout* _southLayout;
    QBoxLayout* _westLayout;
    QBoxLayout* _eastLayout;
    QBoxLayout* _centerLayout;
    QBoxLayout* _middleLayout;
    // Alignment for single regions, kept apart from the container-wide _halign and _valign.
    Map<GContainer::Region, HorizontalAlignment> _regionHalign;
    Map<GContainer::Region, VerticalAlignment> _regionValign;
    Map<GContainer::Region, bool> _regionStretch;
};
