#include "io/atomicfilewriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "io/platform.h"

namespace tolvanelib {

namespace {

// The new files of the writers still open. exit() from any thread, or closing the console, ends
// the process without running their destructors, so these are removed at exit. A file is made
// and forgotten under the lock, so that the removal either sees it or comes before it; once it
// has run, no new file is made.
class OpenFiles {
public:
    // Never destroyed: other threads may still commit or drop writers while the process exits.
    static OpenFiles& instance() {
        static OpenFiles* files = [] {
            auto* made = new OpenFiles();
            std::atexit([] { instance().removeAll(); });
            return made;
        }();
        return *files;
    }

    int create(const std::string& filename, std::string& tempName) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_removed) {
            errno = ECANCELED;
            return -1;
        }
        int fd = platform::filelib_createFileBeside(filename, tempName);
        if (fd >= 0) {
            _names.push_back(tempName);
        }
        return fd;
    }

    void forget(const std::string& tempName) {
        std::lock_guard<std::mutex> guard(_lock);
        _names.erase(std::find(_names.begin(), _names.end(), tempName));
    }

private:
    // A writer on another thread may go on writing into its removed file, or fail to commit it.
    void removeAll() {
        std::lock_guard<std::mutex> guard(_lock);
        _removed = true;
        for (const std::string& name : _names) {
            platform::filelib_deleteFile(name);
        }
    }

    std::mutex _lock;
    std::vector<std::string> _names;
    bool _removed = false;
};

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& filename)
    : _filename(filename), _fd(OpenFiles::instance().create(filename, _tempName)) {
    if (_fd < 0) {
        _failure = errno;
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (isOpen()) {
        platform::filelib_discardFileBeside(_fd, _tempName);
        OpenFiles::instance().forget(_tempName);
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
    _fd = -1;
    const bool committed = platform::filelib_commitFileBeside(fd, _tempName, _filename);
    _failure = committed ? 0 : errno;
    OpenFiles::instance().forget(_tempName);
    return committed;
}

int AtomicFileWriter::failure() const {
    return _failure;
}

bool AtomicFileWriter::fail() {
    _failure = errno;
    platform::filelib_discardFileBeside(_fd, _tempName);
    OpenFiles::instance().forget(_tempName);
    _fd = -1;
    return false;
}

} // namespace tolvanelib
