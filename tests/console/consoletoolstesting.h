#pragma once

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "consoletesting.h"
#include "support/tempfolder.h"

namespace consoletesting {

// Answers the modal dialogs shown while it lives, one answer per dialog in
// order, on the GUI thread. A dialog beyond the answers is rejected.
class DialogAnswers {
public:
    using Answer = std::function<void(QWidget*)>;

    explicit DialogAnswers(std::vector<Answer> answers) : _state(std::make_shared<State>()) {
        _state->answers = std::move(answers);
        std::shared_ptr<State> state = _state;
        onGui([state] {
            state->timer = new QTimer();
            state->timer->setInterval(5);
            QObject::connect(state->timer, &QTimer::timeout,
                             [state] { answerShownDialog(*state); });
            state->timer->start();
        });
    }

    ~DialogAnswers() {
        std::shared_ptr<State> state = _state;
        onGui([state] { delete state->timer; });
    }

    int shown() const { return _state->shown; }

private:
    struct State {
        std::vector<Answer> answers;
        QTimer* timer = nullptr;
        std::atomic<int> shown{0};
    };

    static void answerShownDialog(State& state) {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        size_t index = static_cast<size_t>(state.shown++);
        if (index < state.answers.size()) {
            state.answers[index](dialog);
        }
        if (dialog->isVisible()) {
            dialog->close();
        }
    }

    std::shared_ptr<State> _state;
};

inline QMainWindow* consoleMainWindow() {
    return static_cast<QMainWindow*>(console()->getWidget());
}

inline QMenu* consoleMenu(const std::string& title) {
    for (QAction* action : consoleMainWindow()->menuBar()->actions()) {
        if (action->menu() && action->text().remove('&').toStdString() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

// A menu item found by its text without "&".
inline QAction* menuItem(const std::string& menu, const std::string& item) {
    QMenu* found = consoleMenu(menu);
    if (!found) {
        return nullptr;
    }
    for (QAction* action : found->actions()) {
        if (action->text().remove('&').toStdString() == item) {
            return action;
        }
    }
    return nullptr;
}

// A tool-bar button found by its tooltip, the item's text.
inline QAction* toolbarItem(const std::string& item) {
    for (QAction* action : consoleMainWindow()->findChild<QToolBar*>()->actions()) {
        if (action->toolTip().toStdString() == item) {
            return action;
        }
    }
    return nullptr;
}

// Runs the action as a click would, returning once it and its dialogs are done.
inline void trigger(QAction* action) {
    ASSERT_NE(action, nullptr);
    onGui([action] { action->trigger(); });
}

inline void triggerMenuItem(const std::string& menu, const std::string& item) {
    trigger(menuItem(menu, item));
}

} // namespace consoletesting
