#pragma once

#include <QLayout>
#include <QList>
#include <QSize>
#include <string>

class GInteractor;
class QRect;
class QWidget;

// Operations the library applies to Qt layouts and widgets: emptying and
// searching layouts, re-laying out a widget tree, measuring sizes.
class GLayout {
public:
    // Places of a GBorderLayout (not the container's region codes).
    enum Position { WEST = 0, NORTH = 1, SOUTH = 2, EAST = 3, CENTER = 4 };

    GLayout();

    static void clearLayout(QLayout* layout);
    static bool contains(QLayout* layout, QWidget* widget);
    static void forceUpdate(GInteractor* interactor);
    static void forceUpdate(QWidget* widget);
    static void invalidateLayout(QLayout* layout);
    // Trusts the size hint and falls back on the current geometry.
    static QSize getPreferredSize(QWidget* widget);
    // Trusts the current geometry and falls back on the size hint.
    static QSize getProperSize(QLayout* layout);
    static QSize getProperSize(QWidget* widget);
    static Position toPosition(const std::string& positionName);
};

// A Qt layout with north, south, west, east and center positions. Several
// items at one position stack: norths downward, souths upward, wests
// rightward, easts leftward.
class GBorderLayout : public QLayout {
public:
    enum SizeType { MinimumSize = 0, SizeHint = 1 };

    GBorderLayout(QWidget* parent, int margin = 0, int spacing = -1);
    explicit GBorderLayout(int spacing = -1);
    ~GBorderLayout() override;

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;

    void addWidget(QWidget* widget);
    void addWidget(QWidget* widget, GLayout::Position position);
    void add(QLayoutItem* item, GLayout::Position position);

private:
    struct ItemWrapper {
        QLayoutItem* item;
        GLayout::Position position;
    };

    QSize calculateSize(SizeType sizeType) const;

    QList<ItemWrapper*> _items;
};
