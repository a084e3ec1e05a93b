#pragma once

#include <QWidget>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QSpacer;

// An empty widget of fixed size that takes up room in a container.
class GSpacer : public GInteractor {
public:
    GSpacer(double width, double height, QWidget* parent = nullptr);
    ~GSpacer() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

private:
    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QSpacer*> _iqspacer;

    friend class _Internal_QSpacer;
};

// Fires no events of its own.
class _Internal_QSpacer : public tolvanelib::InteractorWidget<QWidget, GSpacer> {
    Q_OBJECT

public:
    _Internal_QSpacer(GSpacer* spacer, double width, double height, QWidget* parent = nullptr);
    ~_Internal_QSpacer() override;
};
