// The exit-waits program's modes whose forked child has an exit handler that waits a few seconds,
// then writes its line: shared by the program and its test.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>

const char* const WAITING_MODES[] = {
    "fork-atexit-sleep", "fork-destructor-sleep", "fork-grandchild", "fork-pipe",
    "fork-condition",    "fork-thread-join",      "fork-signal",     "fork-clone-vm"};

inline bool isWaitingMode(const std::string& mode) {
    return std::find(std::begin(WAITING_MODES), std::end(WAITING_MODES), mode) !=
           std::end(WAITING_MODES);
}
