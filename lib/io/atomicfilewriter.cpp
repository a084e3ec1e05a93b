/*
 * Carries a new file through creation, writing and commit or discard. A non-negative _fd means the
 * writer is open, and each way of ending an open writer forgets _slot only after the commit or
 * discard call has returned.
 */
#include "io/atomicfilewriter.h"

#include <cerrno>

#include "io/openfiles.h"
#include "io/platform.h"

namespace tolvanelib {

AtomicFileWriter::AtomicFileWriter(const std::string& filename) : _filename(filename) {
    _fd = openfiles::create(filename, _tempName, _slot);
    if (_fd < 0) {
        _failure = errno;
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (isOpen()) {
        platform::filelib_discardFileBeside(_fd, _tempName);
        openfiles::forget(_slot);
    }
}

bool AtomicFileWriter::isOpen() const {
    return _fd >= 0;
}

bool AtomicFileWriter::write(const char* data, size_t size) {
    if (!isOpen()) {
        return false;
    }
    return platform::filelib_writeAll(_fd, data, size) || fail();
}

bool AtomicFileWriter::commit() {
    if (!isOpen()) {
        return false;
    }
    const int fd = _fd;
    // Cleared before the commit, so that the destructor finds the writer closed and does not
    // discard as well.
    _fd = -1;
    const bool committed = platform::filelib_commitFileBeside(fd, _tempName, _filename);
    _failure = committed ? 0 : errno;
    openfiles::forget(_slot);
    return committed;
}

int AtomicFileWriter::failure() const {
    return _failure;
}

bool AtomicFileWriter::fail() {
    // Saved first, as the calls below may change errno.
    _failure = errno;
    platform::filelib_discardFileBeside(_fd, _tempName);
    openfiles::forget(_slot);
    _fd = -1;
    return false;
}

} // namespace tolvanelib
