// The plain Qt Widgets program whose forks bench_fork times beside its own: a QApplication runs
// its event loop on the main thread, and a worker thread takes bench_fork's commands from
// standard input and answers each with one line on standard output:
//   begin quiet|printing|listener   "ready" once the GUI thread is in that state
//   forks <threads> <perThread>     "times <ms> <ms> ..." or "error"
//   end                             "done <lines printed>" once the GUI thread is free again
// It ends at the end of its input.
#include <QApplication>
#include <QMetaObject>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "forkbench.h"

namespace {

// The graphical console's own limit.
const int MAX_LINES = 100000;

void answer(const std::string& line) {
    std::string whole = line + "\n";
    for (size_t sent = 0; sent < whole.size();) {
        ssize_t written = write(STDOUT_FILENO, whole.data() + sent, whole.size() - sent);
        if (written <= 0) {
            _exit(1);
        }
        sent += static_cast<size_t>(written);
    }
}

// The GUI thread's states beside which the forks run. Made on the GUI thread.
class QtGuiThreadStates : public forkbench::GuiThreadStates {
public:
    QtGuiThreadStates() {
        _edit.resize(900, 500);
        _edit.document()->setMaximumBlockCount(MAX_LINES);
        _edit.show();
        _listenerTimer.setSingleShot(true);
        _listenerTimer.setInterval(0);
        QObject::connect(&_listenerTimer, &QTimer::timeout, [this] { listen(); });
    }

    // Gives the lines printed. Returns once the GUI thread is free.
    long end() {
        _rowGoesOn = false;
        if (_printer.joinable()) {
            _printer.join();
        }
        QMetaObject::invokeMethod(
            &_edit, [] {}, Qt::BlockingQueuedConnection);
        return _lines;
    }

private:
    // Each line waits until the GUI thread has appended it, as a console's line does.
    void startPrinting() override {
        _printer = std::thread([this] {
            while (_rowGoesOn) {
                QString line = QString::fromStdString(forkbench::makeLine(_lines));
                QMetaObject::invokeMethod(
                    &_edit, [this, line] { _edit.append(line); }, Qt::BlockingQueuedConnection);
                _lines++;
            }
        });
    }

    void startListener() override {
        QMetaObject::invokeMethod(&_listenerTimer, "start", Qt::QueuedConnection);
    }

    QTextEdit _edit;
    QTimer _listenerTimer;
    std::thread _printer;
};

std::string timesLine(const std::vector<double>& milliseconds) {
    std::ostringstream line;
    line << "times";
    for (double time : milliseconds) {
        if (time < 0) {
            return "error";
        }
        line << ' ' << time;
    }
    return line.str();
}

void serve(QtGuiThreadStates& states) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "begin") {
            std::string state;
            command >> state;
            states.begin(state);
            answer("ready");
        } else if (verb == "forks") {
            int threads = 1;
            int perThread = 0;
            command >> threads >> perThread;
            answer(timesLine(forkbench::timeForksFromThreads(threads, perThread)));
        } else if (verb == "end") {
            answer("done " + std::to_string(states.end()));
        }
    }
    states.end();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtGuiThreadStates states;
    std::thread worker([&states, &app] {
        serve(states);
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    int status = app.exec();
    worker.join();
    return status;
}
