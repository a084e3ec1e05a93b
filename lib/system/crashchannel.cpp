#include "system/crashchannel.h"

#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "private/hooks.h"

namespace tolvanelib {
namespace {

// Without padding, so that every byte written is set.
struct RecordHeader {
    std::uint32_t size;
    std::uint32_t studentThreadEnded;
    std::int32_t thread;
    std::uint32_t slot;
};

// A write of at most PIPE_BUF bytes is never interleaved with another thread's.
const std::size_t RECORD_CAPACITY = PIPE_BUF;

// Long enough for a GUI thread on a busy machine; a GUI thread that is itself stuck must not keep
// the report from standard error for longer.
const long SHOWN_WAIT_SECONDS = 3;

// Each crash that waits for the GUI thread has a word of its own, set once the GUI thread has
// shown it. Crashes beyond these few do not wait.
const std::uint32_t SHOWN_SLOTS = 64;
std::atomic<int> shownWords[SHOWN_SLOTS];
std::atomic<std::uint32_t> nextShownSlot(0);

std::atomic<int> writeEnd(-1);
// The process that opened the channel: a forked child writes into its parent's pipe.
std::atomic<pid_t> channelProcess(0);

long futex(std::atomic<int>& word, int operation, int value, const timespec* timeout) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the futex word is the atomic itself");
    return syscall(SYS_futex, reinterpret_cast<int*>(&word), operation, value, timeout, nullptr, 0);
}

void markShown(std::uint32_t slot) {
    if (slot >= SHOWN_SLOTS) {
        return;
    }
    shownWords[slot].store(1, std::memory_order_release);
    futex(shownWords[slot], FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

void waitUntilShown(std::atomic<int>& shown) {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::time_t deadline = now.tv_sec + SHOWN_WAIT_SECONDS;
    while (shown.load(std::memory_order_acquire) == 0) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec >= deadline) {
            return;
        }
        timespec left = {deadline - now.tv_sec, 0};
        futex(shown, FUTEX_WAIT_PRIVATE, 0, &left);
    }
}

void deliver(const std::string& report, const RecordHeader& header) {
    const ConsoleHooks& hooks = getConsoleHooks();
    if (hooks.showCrashReport) {
        hooks.showCrashReport(report, header.thread);
    }
    markShown(header.slot);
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

// Never waits: a full pipe means the GUI thread is not reading.
bool sendRecord(std::string_view report, bool studentThreadEnded, std::uint32_t slot) {
    int end = writeEnd;
    if (end < 0 || channelProcess != getpid()) {
        return false;
    }
    char record[RECORD_CAPACITY];
    std::size_t size = std::min(report.size(), sizeof record - sizeof(RecordHeader));
    RecordHeader header{static_cast<std::uint32_t>(size), studentThreadEnded ? 1U : 0U,
                        static_cast<std::int32_t>(syscall(SYS_gettid)), slot};
    std::memcpy(record, &header, sizeof header);
    std::memcpy(record + sizeof header, report.data(), size);
    ssize_t written = 0;
    do {
        written = write(end, record, sizeof header + size);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(sizeof header + size);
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

bool showCrashOnGuiThread(std::string_view report, bool studentThreadEnded) {
    std::uint32_t slot = nextShownSlot.fetch_add(1);
    if (!sendRecord(report, studentThreadEnded, slot)) {
        return false;
    }
    if (slot < SHOWN_SLOTS) {
        waitUntilShown(shownWords[slot]);
    }
    return true;
}

} // namespace tolvanelib
