#include "system/crashchannel.h"

#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "io/platform.h"
#include "private/hooks.h"

namespace tolvanelib {
namespace {

// Without padding, so that every byte written is set.
struct RecordHeader {
    std::uint32_t size;
    std::uint32_t studentThreadEnded;
    std::uint32_t standardOutputHeld;
    std::int32_t thread;
    std::uint32_t slot;
};

// A write of at most PIPE_BUF bytes is never interleaved with another thread's.
const std::size_t RECORD_CAPACITY = PIPE_BUF;

// Long enough for a GUI thread on a busy machine; a GUI thread that is itself stuck must not keep
// the report from standard error for longer.
const long TAKE_WAIT_SECONDS = 3;

// Each crash that waits for the GUI thread has a word of its own, which either the GUI thread
// takes or the crashed thread gives up on. Crashes beyond these few do not wait.
enum SlotState : int { WAITING, TAKEN, GIVEN_UP };
const std::uint32_t SLOTS = 64;
std::atomic<int> slotStates[SLOTS];
std::atomic<std::uint32_t> nextSlot(0);

std::atomic<int> writeEnd(-1);
// The process that opened the channel: a forked child would write into its parent's pipe.
std::atomic<pid_t> channelProcess(0);

long futex(std::atomic<int>& word, int operation, int value, const timespec* timeout) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is the atomic itself");
    return syscall(SYS_futex, reinterpret_cast<int*>(&word), operation, value, timeout, nullptr, 0);
}

bool changeSlot(std::uint32_t slot, SlotState to) {
    int expected = WAITING;
    return slot < SLOTS && slotStates[slot].compare_exchange_strong(expected, to);
}

bool takeSlot(std::uint32_t slot) {
    if (!changeSlot(slot, TAKEN)) {
        return false;
    }
    futex(slotStates[slot], FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
    return true;
}

// True once the GUI thread has taken the report.
bool waitUntilTaken(std::uint32_t slot) {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::time_t deadline = now.tv_sec + TAKE_WAIT_SECONDS;
    while (slotStates[slot].load() == WAITING) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec >= deadline && changeSlot(slot, GIVEN_UP)) {
            return false;
        }
        timespec left = {std::max<std::time_t>(deadline - now.tv_sec, 1), 0};
        futex(slotStates[slot], FUTEX_WAIT_PRIVATE, WAITING, &left);
    }
    return slotStates[slot].load() == TAKEN;
}

// What the crashed thread printed goes out before its report, on standard output and in the
// console; a report that its thread gave up waiting for is on standard error already.
void deliver(const std::string& report, const RecordHeader& header) {
    const ConsoleHooks& hooks = getConsoleHooks();
    const bool taken = takeSlot(header.slot);
    if (hooks.flushCrashedThreadOutput) {
        hooks.flushCrashedThreadOutput(header.thread);
    }
    if (taken) {
        if (header.standardOutputHeld == 0) {
            std::fflush(stdout);
        }
        platform::filelib_writeAll(STDERR_FILENO, report.data(), report.size());
    }
    if (hooks.showCrashReport) {
        hooks.showCrashReport(report);
    }
    if (header.studentThreadEnded != 0 && hooks.studentThreadHasExited) {
        hooks.studentThreadHasExited("Terminated");
    }
}

// On the GUI thread; a record may come in more than one read.
void readRecords(int readEnd) {
    static std::string* received = new std::string();
    char buffer[RECORD_CAPACITY];
    for (ssize_t count; (count = read(readEnd, buffer, sizeof buffer)) > 0;) {
        received->append(buffer, static_cast<std::size_t>(count));
    }
    RecordHeader header;
    while (received->size() >= sizeof header) {
        std::memcpy(&header, received->data(), sizeof header);
        if (received->size() < sizeof header + header.size) {
            return;
        }
        std::string report = received->substr(sizeof header, header.size);
        received->erase(0, sizeof header + header.size);
        deliver(report, header);
    }
}

// Never waits: a full pipe means the GUI thread is not reading. A report too long for a record
// is not sent: the GUI thread would write it cut short.
bool sendRecord(std::string_view report, const RecordHeader& header) {
    int end = writeEnd;
    char record[RECORD_CAPACITY];
    if (end < 0 || channelProcess != getpid() || report.size() > sizeof record - sizeof header) {
        return false;
    }
    std::memcpy(record, &header, sizeof header);
    std::memcpy(record + sizeof header, report.data(), report.size());
    ssize_t written = 0;
    do {
        written = write(end, record, sizeof header + report.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(sizeof header + report.size());
}

} // namespace

void openCrashChannel() {
    int ends[2];
    if (writeEnd >= 0 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated,
                     [readEnd = ends[0]] { readRecords(readEnd); });
    channelProcess = getpid();
    writeEnd = ends[1];
}

bool handCrashToGuiThread(std::string_view report, bool studentThreadEnded,
                          bool standardOutputHeld) {
    const std::uint32_t slot = nextSlot.fetch_add(1);
    RecordHeader header{static_cast<std::uint32_t>(report.size()), studentThreadEnded ? 1U : 0U,
                        standardOutputHeld ? 1U : 0U,
                        static_cast<std::int32_t>(syscall(SYS_gettid)), slot};
    return sendRecord(report, header) && slot < SLOTS && waitUntilTaken(slot);
}

} // namespace tolvanelib
