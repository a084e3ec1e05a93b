// A program that ends while a file is being written beside its target, in the way its arguments
// name:
//   writer_leftovers <way> <folder>
// It works in a folder of its own below <folder>, named by its process id, whose "target.bin"
// holds "old"; writer_leftovers_test then expects nothing else in that folder. Built twice:
// writer_leftovers_console includes the console header and so runs with the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"

#include "console/consolewindow.h"
#endif

#include <QByteArray>
#include <QTcpSocket>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "graphics/gdownloader.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "io/atomicfilewriter.h"
#include "io/filelib.h"
#include "network/localservers.h"
#include "programarguments.h"
#include "system/error.h"

namespace {

const std::string TARGET_NAME = "target.bin";

// Whether a file other than the target holds something yet.
bool newFileBegun(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code failed;
        if (entry.path().filename() != TARGET_NAME && entry.file_size(failed) > 0) {
            return true;
        }
    }
    return false;
}

// On a thread of the program's own, once the new file has begun.
void whenNewFileBegun(const std::string& folder, std::function<void()> action) {
    std::thread([folder, action] {
        while (!newFileBegun(folder)) {
            std::this_thread::yield();
        }
        action();
    }).detach();
}

// The new file gets a first piece of a longer body; then the server is silent.
bool answerWithAPiece(const std::string& path, QTcpSocket* socket) {
    if (path != "/piece") {
        return false;
    }
    socket->write(LocalHttpServer::head("200 OK", 1024 * 1024) + QByteArray(1000, 'x'));
    return true;
}

// The ways that end by a signal, as Ctrl+C, a kill or a closed terminal do.
const std::map<std::string, int> SIGNAL_OF_WAY = {
    {"download-SIGINT", SIGINT},
    {"download-SIGTERM", SIGTERM},
    {"download-SIGHUP", SIGHUP},
};

std::atomic<bool> ownHandlerRan{false};

void ownHandler(int /*signal*/) {
    ownHandlerRan = true;
}

// A program's own SIGINT handler, or its ignoring SIGINT, is left as it is: SIGINT does not
// end it, and a SIGTERM that follows removes the new file all the same.
void setUpSignals(const std::string& way) {
    if (way == "download-SIGINT-ignored") {
        signal(SIGINT, SIG_IGN);
    } else if (way == "download-SIGINT-own-handler") {
        signal(SIGINT, ownHandler);
    }
}

void endDuringDownload(const std::string& way) {
    if (way == "download-exit") {
        exit(5);
    } else if (way == "download-gui-signal") {
        GThread::runOnQtGuiThreadAsync([] { std::raise(SIGSEGV); });
    } else if (way == "download-gui-error") {
        GThread::runOnQtGuiThreadAsync([] { error("gui failed"); });
    } else if (way == "download-close-console") {
#ifdef WITH_CONSOLE
        GThread::runOnQtGuiThreadAsync([] { getConsoleWindow()->getWidget()->close(); });
#endif
    } else if (way == "download-SIGINT-ignored") {
        kill(getpid(), SIGINT);
        kill(getpid(), SIGTERM);
    } else if (way == "download-SIGINT-own-handler") {
        kill(getpid(), SIGINT);
        while (!ownHandlerRan) {
            std::this_thread::yield();
        }
        kill(getpid(), SIGTERM);
    } else {
        kill(getpid(), SIGNAL_OF_WAY.at(way));
    }
}

} // namespace

int studentMain() {
    const std::string way = argument(1);
    const std::string folder = argument(2) + "/" + std::to_string(getpid());
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/" + TARGET_NAME;
    writeEntireFile(target, "old");

    if (way == "exit") {
        tolvanelib::AtomicFileWriter writer(target);
        writer.write("new", 3);
        exit(3);
    } else if (way == "fork-exit") {
        // A child that ends by exit leaves its parent's new file alone.
        tolvanelib::AtomicFileWriter writer(target);
        writer.write("new", 3);
        pid_t child = fork();
        if (child == 0) {
            exit(0);
        }
        waitpid(child, nullptr, 0);
        exit(newFileBegun(folder) ? 6 : 7);
    } else if (way == "exit-while-helper-writes") {
        std::thread([target] {
            tolvanelib::AtomicFileWriter writer(target);
            const std::string chunk(4096, 'x');
            for (int k = 0; k < 1000; k++) {
                writer.write(chunk.data(), chunk.size());
            }
            while (true) {
                pause();
            }
        }).detach();
        whenNewFileBegun(folder, [] { exit(4); });
    } else if (way == "SIGTERM-while-writers-come-and-go") {
        for (int k = 0; k < 4; k++) {
            std::thread([target] {
                while (true) {
                    tolvanelib::AtomicFileWriter writer(target);
                    writer.write("new", 3);
                }
            }).detach();
        }
        whenNewFileBegun(folder, [] { kill(getpid(), SIGTERM); });
    } else if (way.rfind("download-", 0) == 0) {
        setUpSignals(way);
        LocalHttpServer server(answerWithAPiece);
        whenNewFileBegun(folder, [way] { endDuringDownload(way); });
        GDownloader downloader;
        downloader.downloadToFile(server.url("/piece"), target);
    }
    while (true) {
        pause();
    }
}
