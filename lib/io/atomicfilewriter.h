#pragma once

#include <cstddef>
#include <string>

namespace tolvanelib {

// Writes a file piece by piece into a new file beside its target and renames that over the
// target on commit: readers never see half a file, a symbolic link at the target is replaced
// rather than followed, and a writer dropped before its commit leaves nothing behind, nor does
// one still open when the process exits or an interrupt, termination or hang-up signal ends it.
// The new file keeps the permission bits of the file it replaces. Any thread may use a writer,
// one at a time.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& filename);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the new file could not be made or a write failed; then every later write and
    // the commit fail, and the target stays as it was.
    bool isOpen() const;
    bool write(const char* data, size_t size);
    // Ends the writer: true once the whole file stands at the target's name.
    bool commit();
    // The system's error number of what ended the writer: making the file, a write or the
    // commit; 0 while nothing failed.
    int failure() const;

private:
    // Records errno as the failure, then gives the new file up.
    bool fail();

    std::string _filename;
    std::string _tempName;
    // Where the new file's name is kept for removal when the process ends.
    int _slot = -1;
    int _fd = -1;
    int _failure = 0;
};

} // namespace tolvanelib
