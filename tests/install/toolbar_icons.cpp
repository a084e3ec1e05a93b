// A program outside the tree: the icons compiled into the static library must reach the
// console's tool bar, so the library's resources are registered without the tree's build.
#include <QAction>
#include <QToolBar>
#include <iostream>

#include "console/console.h"
#include "console/consolewindow.h"
#include "graphics/gthread.h"

int studentMain() {
    int shown = 0;
    int missing = 0;
    GThread::runOnQtGuiThread([&shown, &missing] {
        for (QToolBar* bar : getConsoleWindow()->getWidget()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (!action->isSeparator()) {
                    (action->icon().isNull() ? missing : shown)++;
                }
            }
        }
    });
    std::cout << "tool bar icons: " << shown << " shown, " << missing << " missing" << std::endl;
    exitGraphics();
}
