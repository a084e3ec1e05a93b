// A console program that presses Ctrl and the digit of its argument in its
// own console, echoes the script lines it reads and, once it has ended,
// prints the differences that the comparison window shows. Its settings file
// holds a bad colour, which must not stop it.
#include "console/console.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "io/filelib.h"

namespace {

// Set before start-up makes the console, which reads its settings then.
struct SettingsFolder {
    SettingsFolder() { setenv("TMPDIR", CONSOLE_SCRIPT_FIXTURE "/settings", 1); }
} settingsFolder;

int scriptNumber() {
    QtGui* gui = QtGui::instance();
    return gui->getArgc() > 1 ? std::atoi(gui->getArgv()[1]) : 0;
}

QWidget* comparisonWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == "Compare Output" && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

std::string differencesOf(QWidget* window) {
    for (auto* splitter : window->findChildren<QSplitter*>()) {
        if (splitter->orientation() == Qt::Vertical) {
            return static_cast<QTextEdit*>(splitter->widget(1))->toPlainText().toStdString();
        }
    }
    return "";
}

// Once the comparison window is shown, prints its differences and ends the program.
void reportComparison() {
    GThread::runOnQtGuiThread([] {
        auto* timer = new QTimer();
        QObject::connect(timer, &QTimer::timeout, [timer] {
            QWidget* window = comparisonWindow();
            if (!window) {
                return;
            }
            timer->stop();
            std::printf("%s", differencesOf(window).c_str());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        timer->start(5);
    });
}

std::string promptAndRead() {
    std::string line;
    std::cout << "> ";
    std::getline(std::cin, line);
    return line;
}

} // namespace

int studentMain() {
    GConsoleWindow* console = getConsoleWindow();
    std::printf("default background: %d, foreground: %s\n",
                console->getBackground() == GWindow::getDefaultInteractorBackgroundColor(),
                console->getOutputColor().c_str());
    std::fflush(stdout);
    setCurrentDirectory(CONSOLE_SCRIPT_FIXTURE);
    reportComparison();
    int number = scriptNumber();
    GThread::runOnQtGuiThread([console, number] {
        QTest::keyClick(console->getWidget()->findChild<QTextEdit*>(),
                        static_cast<Qt::Key>(Qt::Key_0 + number), Qt::ControlModifier);
    });
    for (std::string line = promptAndRead(); line != "bye"; line = promptAndRead()) {
        std::cout << "echo: " << line << std::endl;
    }
    return 0;
}
