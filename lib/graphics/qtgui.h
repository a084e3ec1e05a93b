#pragma once

#include <QApplication>
#include <QObject>
#include <atomic>
#include <functional>
#include <string>

#include "system/exitonce.h"

// The process's Qt application.
class QVUMApplication : public QApplication {
    Q_OBJECT

public:
    QVUMApplication(int& argc, char** argv);
    ~QVUMApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// The bridge object: lives on the GUI thread, owns the Qt application and runs
// the functions that other threads queue for the GUI thread. One per process,
// never destroyed.
class QtGui : public QObject {
    Q_OBJECT

public:
    static QtGui* instance();

    // Every end of the process comes here. With a Qt application the process
    // exits on the GUI thread, never under it: another thread first shows its
    // own pending output, then hands the exit over and stops. Of exits that
    // meet, the first one ends the process and every other caller stops.
    [[noreturn]] static void exitProcess(int status);
    // True from the moment the GUI thread starts to end the process.
    static bool exitHasBegun();
    // True in the child of a fork without exec, which has no GUI thread.
    static bool isForkedChild();

    [[noreturn]] void exitGraphics(int status = 0);
    int getArgc() const;
    char** getArgv() const;
    QApplication* getApplication();
    std::string getApplicationDisplayName() const;
    void initializeQt();
    void setArgs(int argc, char** argv);
    void startBackgroundEventLoop(std::function<int()> mainFunc, bool exitAfter = true);
    void startEventLoop(bool exitAfter = true);

public slots:
    void processEventFromQueue();

private:
    QtGui();

    [[noreturn]] static void endProcess(tolvanelib::ExitRequest request);
    [[noreturn]] static void carryOutExit(tolvanelib::ExitRequest request);
    [[noreturn]] static void carryExitToGuiThread(std::function<void()> exitOnGuiThread);
    static void beginExit();

    int _argc = 0;
    char** _argv = nullptr;

    static std::atomic<QVUMApplication*> _app;
    static std::atomic<bool> _exitHasBegun;
    static std::atomic<bool> _forkedChild;
    static QtGui* _instance;
};
