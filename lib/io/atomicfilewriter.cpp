#include "io/atomicfilewriter.h"

#include "io/platform.h"

namespace tolvanelib {

AtomicFileWriter::AtomicFileWriter(const std::string& filename)
    : _filename(filename), _fd(platform::filelib_createFileBeside(filename, _tempName)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (isOpen()) {
        platform::filelib_discardFileBeside(_fd, _tempName);
    }
}

bool AtomicFileWriter::isOpen() const {
    return _fd >= 0;
}

bool AtomicFileWriter::write(const char* data, size_t size) {
    return isOpen() && platform::filelib_writeAll(_fd, data, size);
}

bool AtomicFileWriter::commit() {
    if (!isOpen()) {
        return false;
    }
    int fd = _fd;
    _fd = -1;
    return platform::filelib_commitFileBeside(fd, _tempName, _filename);
}

} // namespace tolvanelib
