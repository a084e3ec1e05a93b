#pragma once

#include <QApplication>
#include <QObject>
#include <functional>
#include <string>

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

    int _argc = 0;
    char** _argv = nullptr;

    static QVUMApplication* _app;
    static QtGui* _instance;
};
