#pragma once

#include <QSlider>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QSlider;

// A whole number picked in a range by dragging a handle; fires "change" whenever the value
// changes, by the user or by the program. One tick spacing serves as major and minor.
class GSlider : public GInteractor {
public:
    // A fixed underlying type: any other value is allowed and taken as the other orientation.
    enum Orientation : int { HORIZONTAL = 0, VERTICAL = 1 };

    static const int DEFAULT_MIN_VALUE = 0;
    static const int DEFAULT_MAX_VALUE = 100;
    static const int DEFAULT_INITIAL_VALUE = 50;

    explicit GSlider(int min = DEFAULT_MIN_VALUE, int max = DEFAULT_MAX_VALUE,
                     int value = DEFAULT_INITIAL_VALUE, QWidget* parent = nullptr);
    GSlider(GSlider::Orientation orientation, int min, int max, int value,
            QWidget* parent = nullptr);
    ~GSlider() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual int getMajorTickSpacing() const;
    virtual int getMax() const;
    virtual int getMin() const;
    virtual int getMinorTickSpacing() const;
    virtual GSlider::Orientation getOrientation() const;
    virtual bool getPaintLabels() const;
    virtual bool getPaintTicks() const;
    virtual bool getSnapToTicks() const;
    virtual int getValue() const;
    virtual void setMajorTickSpacing(int spacing);
    virtual void setMax(int max);
    virtual void setMin(int min);
    virtual void setMinorTickSpacing(int spacing);
    virtual void setPaintLabels(bool paint);
    virtual void setPaintTicks(bool paint);
    virtual void setRange(int min, int max);
    virtual void setSnapToTicks(bool snap);
    virtual void setState(int min, int max, int value);
    virtual void setValue(int value);

protected:
    std::string getActionEventType() const override;

private:
    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QSlider*> _iqslider;

    friend class _Internal_QSlider;
};

class _Internal_QSlider : public tolvanelib::InteractorWidget<QSlider, GSlider> {
    Q_OBJECT

public:
    _Internal_QSlider(GSlider* slider, Qt::Orientation orientation = Qt::Horizontal,
                      QWidget* parent = nullptr);
    ~_Internal_QSlider() override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

public slots:
    void handleChange(int value);
};

// The range checks of the slider and the scroll bar; each raises the library's error naming
// the caller and changes nothing.
namespace tolvanelib {

void checkSliderRange(int min, int max, const std::string& caller);
void checkSliderMax(int min, int max, const std::string& caller);
void checkSliderValue(int value, int min, int max, const std::string& caller);

} // namespace tolvanelib
