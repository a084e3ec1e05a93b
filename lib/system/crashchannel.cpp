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
#include "system/streamlocks.h"
#include "system/threadid.h"

namespace tolvanelib {
namespace {

// Without padding, so that every byte written is set.
struct RecordHeader {
    std::uint32_t size;
    std::uint32_t studentThreadEnded;
    std::uint32_t standardOutputHeld;
    std::int32_t thread;
    std::uint32_t slot;
    std::int32_t waitingWord;
};

// A write of at most PIPE_BUF bytes is never interleaved with another thread's.
const std::size_t RECORD_CAPACITY = PIPE_BUF;

// Long enough for a GUI thread on a busy machine; a GUI thread that is itself stuck must not keep
// the report from standard error for longer.
const long TAKE_WAIT_SECONDS = 3;

// Each crash that waits for the GUI thread holds a word of its own for the while: the GUI thread
// takes it, or the crashed thread gives up on it, and the crashed thread frees it either way. The
// word counts its uses beside its state, so that a record of an earlier use never takes a later
// one. A crash that finds every word held waits for one as long as it would wait for the GUI
// thread.
enum SlotState : int { FREE, WAITING, TAKEN };
const int STATE_MASK = 3;
const std::uint32_t SLOTS = 64;
std::atomic<int> slotWords[SLOTS];

int withState(int word, SlotState state) {
    return (word & ~STATE_MASK) | state;
}

SlotState stateOf(int word) {
    return static_cast<SlotState>(word & STATE_MASK);
}

// The word of the next use, waiting; the count wraps.
int nextWaitingWord(int word) {
    const unsigned nextUse = (static_cast<unsigned>(word) | STATE_MASK) + 1;
    return withState(static_cast<int>(nextUse), WAITING);
}

std::atomic<int> writeEnd(-1);
// The process that opened the channel: a forked child would write into its parent's pipe.
std::atomic<pid_t> channelProcess(0);

long futex(std::atomic<int>& word, int operation, int value, const timespec* timeout) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is the atomic itself");
    return syscall(SYS_futex, reinterpret_cast<int*>(&word), operation, value, timeout, nullptr, 0);
}

std::time_t secondsNow() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec;
}

void sleepOneMillisecond() {
    timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
}

// A free word, marked as waiting for this crash; false where none came free before the deadline.
bool holdSlot(std::time_t deadline, std::uint32_t& slot, int& waitingWord) {
    do {
        for (slot = 0; slot < SLOTS; slot++) {
            int word = slotWords[slot].load();
            waitingWord = nextWaitingWord(word);
            if (stateOf(word) == FREE &&
                slotWords[slot].compare_exchange_strong(word, waitingWord)) {
                return true;
            }
        }
        sleepOneMillisecond();
    } while (secondsNow() < deadline);
    return false;
}

// On the GUI thread: false where the crashed thread has given up on this use of the word.
bool takeSlot(std::uint32_t slot, int waitingWord) {
    int expected = waitingWord;
    if (slot >= SLOTS ||
        !slotWords[slot].compare_exchange_strong(expected, withState(waitingWord, TAKEN))) {
        return false;
    }
    futex(slotWords[slot], FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
    return true;
}

// True once the GUI thread has taken the report. The word is free again either way.
bool waitUntilTaken(std::uint32_t slot, int waitingWord, std::time_t deadline) {
    const int freeWord = withState(waitingWord, FREE);
    while (slotWords[slot].load() == waitingWord) {
        std::time_t now = secondsNow();
        int expected = waitingWord;
        if (now >= deadline && slotWords[slot].compare_exchange_strong(expected, freeWord)) {
            return false;
        }
        timespec left = {std::max<std::time_t>(deadline - now, 1), 0};
        futex(slotWords[slot], FUTEX_WAIT_PRIVATE, waitingWord, &left);
    }
    slotWords[slot].store(freeWord);
    return true;
}

// What the crashed thread printed goes out before its report, on standard output and in the
// console; a report that its thread gave up waiting for is on standard error already.
void deliver(const std::string& report, const RecordHeader& header) {
    const ConsoleHooks& hooks = getConsoleHooks();
    const bool taken = takeSlot(header.slot, header.waitingWord);
    if (hooks.flushCrashedThreadOutput) {
        hooks.flushCrashedThreadOutput(header.thread);
    }
    if (taken) {
        if (header.standardOutputHeld == 0) {
            flushStreamUnlessStuck(stdout);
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
    const std::time_t deadline = secondsNow() + TAKE_WAIT_SECONDS;
    std::uint32_t slot = SLOTS;
    int waitingWord = 0;
    const bool held = holdSlot(deadline, slot, waitingWord);
    RecordHeader header{static_cast<std::uint32_t>(report.size()),
                        studentThreadEnded ? 1U : 0U,
                        standardOutputHeld ? 1U : 0U,
                        static_cast<std::int32_t>(kernelThreadId()),
                        slot,
                        waitingWord};
    if (!sendRecord(report, header)) {
        if (held) {
            slotWords[slot].store(withState(waitingWord, FREE));
        }
        return false;
    }
    return held && waitUntilTaken(slot, waitingWord, deadline);
}

} // namespace tolvanelib
