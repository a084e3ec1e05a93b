#pragma once

#include <QScrollBar>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QScrollBar;

// A scroll bar that picks a whole number in a range; its extent is the page it shows. It
// prefers a length of one pixel per value and fires "change" whenever the value changes.
class GScrollBar : public GInteractor {
public:
    // A fixed underlying type: any other value is allowed and taken as the other orientation.
    enum Orientation : int { HORIZONTAL = 0, VERTICAL = 1 };

    explicit GScrollBar(GScrollBar::Orientation orientation = VERTICAL, int value = 0,
                        int extent = 10, int min = 0, int max = 100, QWidget* parent = nullptr);
    ~GScrollBar() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual int getExtent() const;
    virtual int getMax() const;
    virtual int getMin() const;
    virtual GScrollBar::Orientation getOrientation() const;
    virtual int getValue() const;
    virtual void setExtent(int extent);
    virtual void setMax(int max);
    virtual void setMin(int min);
    virtual void setState(int value, int extent, int min, int max);
    virtual void setValue(int value);

    // Prefers one pixel of length per value, across the axis the current hint's thickness.
    void updateSize();

protected:
    std::string getActionEventType() const override;

private:
    static void checkState(int value, int min, int max);

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QScrollBar*> _iqscrollbar;

    friend class _Internal_QScrollBar;
};

class _Internal_QScrollBar : public tolvanelib::InteractorWidget<QScrollBar, GScrollBar> {
    Q_OBJECT

public:
    _Internal_QScrollBar(GScrollBar* scrollBar, Qt::Orientation orientation = Qt::Vertical,
                         QWidget* parent = nullptr);
    ~_Internal_QScrollBar() override;

public slots:
    void handleValueChange(int value);
};
