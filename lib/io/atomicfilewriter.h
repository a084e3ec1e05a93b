#pragma once

#include <cstddef>
#include <string>

namespace tolvanelib {

// Writes a file piece by piece into a new file beside its target and renames that over the
// target on commit: readers never see half a file, a symbolic link at the target is replaced
// rather than followed, and a writer dropped before its commit leaves nothing behind.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& filename);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the new file could not be made; then every write and the commit fail.
    bool isOpen() const;
    bool write(const char* data, size_t size);
    // Ends the writer: true once the whole file stands at the target's name.
    bool commit();

private:
    std::string _filename;
    std::string _tempName;
    int _fd = -1;
};

} // namespace tolvanelib
