#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace tolvanelib {

// The kernel's id of the calling thread, as signals and /proc name it; safe in a signal handler.
inline pid_t kernelThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

} // namespace tolvanelib
