#include "private/hooks.h"

namespace tolvanelib {
namespace {

// Constant-initialised, so installing a hook from another file's static object finds them ready.
ConsoleHooks consoleHooks;
LastWindowHook lastWindowHook = nullptr;
PaintDuringHook paintDuringHook = nullptr;

} // namespace

const ConsoleHooks& getConsoleHooks() {
    return consoleHooks;
}

void setConsoleHooks(const ConsoleHooks& hooks) {
    consoleHooks = hooks;
}

LastWindowHook getLastWindowHook() {
    return lastWindowHook;
}

void setLastWindowHook(LastWindowHook hook) {
    lastWindowHook = hook;
}

PaintDuringHook getPaintDuringHook() {
    return paintDuringHook;
}

void setPaintDuringHook(PaintDuringHook hook) {
    paintDuringHook = hook;
}

} // namespace tolvanelib
