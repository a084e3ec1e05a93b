#include "system/stoppedwakes.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "system/interruptedsyscall.h"
#include "system/streamlocks.h"

namespace tolvanelib {

namespace {

bool isFutexWait(unsigned long operation) {
    const auto command = static_cast<int>(operation) & FUTEX_CMD_MASK;
    return command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET;
}

// A futex wait that ends with 0 was woken: one that a signal broke off ends with an error and
// took no wake.
void passOnFutexWake(const FinishedSyscall& call) {
    if (!call.justFinished || call.result != 0 || !isFutexWait(call.arguments[1])) {
        return;
    }
    const auto privacy = static_cast<int>(call.arguments[1]) & FUTEX_PRIVATE_FLAG;
    syscall(SYS_futex, call.arguments[0], FUTEX_WAKE | privacy, 1, nullptr, nullptr, 0);
}

} // namespace

void passOnWakesTakenHere(const void* context) {
    wakeStandardStreamLockWaiters();
    passOnFutexWake(syscallJustFinished(context));
}

} // namespace tolvanelib
