#pragma once

#include <QWidget>
#include <string>
#include <typeinfo>

#include "graphics/ginteractor.h"

// Places a ready-made Qt widget (a splitter, say) in a window like any other
// interactor. The widget belongs to its Qt parent, not to this wrapper, and
// the wrapper has no Qt-side class of its own.
template <typename T>
class GGenericInteractor : public GInteractor {
public:
    explicit GGenericInteractor(T* widget) : _widget(widget) {}

    ~GGenericInteractor() override = default;

    std::string getType() const override {
        return "GGenericInteractor<" + std::string(typeid(T).name()) + ">";
    }

    _Internal_QWidget* getInternalWidget() const override {
        return const_cast<_Internal_QWidget*>(&_internalWidget);
    }

    QWidget* getWidget() const override { return _widget; }

private:
    T* _widget;
    _Internal_QWidget _internalWidget;
};
