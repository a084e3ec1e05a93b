#pragma once

#include <functional>
#include <string>

class QWidget;

// The calls from a lower layer of the library into a higher one. The higher layer installs its
// hooks while static objects are built, so they are in place before main runs; a program that
// does not link that layer has none, and the lower layer does without it.
namespace tolvanelib {

// Installed by the console.
struct ConsoleHooks {
    // Start-up, on the GUI thread: makes the console window when the console is on.
    void (*initialize)() = nullptr;
    // The library's shutdown.
    void (*shutdown)() = nullptr;
    // The end of the student thread, with "Completed" or "Terminated".
    void (*studentThreadHasExited)(const std::string& reason) = nullptr;
    // The font of the output comparison window's panes.
    std::string (*getFont)() = nullptr;
    // The report of a crash of another thread, stopped for good, which is on standard error
    // already: on the GUI thread for a signal (system/crashchannel.h), on the crashed thread for
    // an exception.
    void (*showCrashReport)(const std::string& report) = nullptr;
    // On the GUI thread, before the report: hands over what the crashed thread (its kernel
    // thread id) printed and had not handed over yet.
    void (*flushCrashedThreadOutput)(int crashedThread) = nullptr;
    // Safe in a crash handler on the GUI thread, which then ends the process: writes what every
    // thread printed and had not handed over yet to the process's own streams, as the console's
    // echo would, with nothing that a thread may hold.
    void (*writeUnfinishedOutputAtCrash)() = nullptr;
};

const ConsoleHooks& getConsoleHooks();
void setConsoleHooks(const ConsoleHooks& hooks);

// Installed by the windows: the last window made, the default parent of new interactors.
using LastWindowHook = QWidget* (*)();

LastWindowHook getLastWindowHook();
void setLastWindowHook(LastWindowHook hook);

// Installed by the canvases: runs a wait of the calling thread (a sleep) while the GUI thread
// paints every canvas change made before it, and returns once both are done.
using PaintDuringHook = void (*)(const std::function<void()>& wait);

PaintDuringHook getPaintDuringHook();
void setPaintDuringHook(PaintDuringHook hook);

} // namespace tolvanelib
