#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

#include "graphics/gthread.h"

// Shows a widget as a window of its own, out of the last window that new
// interactors go into, whose closing (or deletion) never ends the test
// program's event loop.
inline void showTopLevel(QWidget* widget) {
    GThread::runOnQtGuiThread([widget] {
        widget->setParent(nullptr);
        widget->setAttribute(Qt::WA_QuitOnClose, false);
        widget->show();
    });
}

// Arms a timer on the GUI thread that hands the next shown modal dialog to
// the action (on the GUI thread, while the dialog runs), then stops. Call it
// before the call that opens the dialog; the action should close the dialog.
inline void onNextModalDialog(const std::function<void(QWidget*)>& action) {
    GThread::runOnQtGuiThread([action] {
        auto* timer = new QTimer(QApplication::instance());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            action(dialog);
        });
        timer->start();
    });
}

// An interactor whose widget is shown as a window of its own, as a window would show it once
// added (events only fire from a visible widget); the widget goes with the interactor.
template <typename Interactor>
class ShownInteractor {
public:
    template <typename... Arguments>
    explicit ShownInteractor(Arguments&&... arguments)
        : _interactor(new Interactor(std::forward<Arguments>(arguments)...)),
          _widget(_interactor->getWidget()) {
        showTopLevel(_widget);
    }

    ~ShownInteractor() {
        delete _interactor;
        QWidget* widget = _widget;
        GThread::runOnQtGuiThread([widget] { delete widget; });
    }

    ShownInteractor(const ShownInteractor&) = delete;
    ShownInteractor& operator=(const ShownInteractor&) = delete;

    Interactor* operator->() const { return _interactor; }
    Interactor& operator*() const { return *_interactor; }
    QWidget* widget() const { return _widget; }

private:
    Interactor* _interactor;
    QWidget* _widget;
};
