#include "system/crashchannel.h"

#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "private/hooks.h"

namespace tolvanelib {
namespace {

// Without padding, so that every byte written is set.
struct RecordHeader {
    std::uint32_t size;
    std::uint32_t studentThreadEnded;
};

// A write of at most PIPE_BUF bytes is never interleaved with another thread's.
const std::size_t RECORD_CAPACITY = PIPE_BUF;

std::atomic<int> writeEnd(-1);

void deliver(const std::string& report, bool studentThreadEnded) {
    const ConsoleHooks& hooks = getConsoleHooks();
    if (hooks.showCrashReport) {
        hooks.showCrashReport(report);
    }
    if (studentThreadEnded && hooks.studentThreadHasExited) {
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
        deliver(report, header.studentThreadEnded != 0);
    }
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
    writeEnd = ends[1];
}

// Never waits: a full pipe means the GUI thread is not reading, and the
// report is on standard error already.
void sendCrashReport(std::string_view report, bool studentThreadEnded) {
    int end = writeEnd;
    if (end < 0) {
        return;
    }
    char record[RECORD_CAPACITY];
    std::size_t size = std::min(report.size(), sizeof record - sizeof(RecordHeader));
    RecordHeader header{static_cast<std::uint32_t>(size), studentThreadEnded ? 1U : 0U};
    std::memcpy(record, &header, sizeof header);
    std::memcpy(record + sizeof header, report.data(), size);
    ssize_t written = 0;
    do {
        written = write(end, record, sizeof header + size);
    } while (written < 0 && errno == EINTR);
}

} // namespace tolvanelib
