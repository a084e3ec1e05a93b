#pragma once

#include "collections/vector.h"

#include <cstddef>
#include <string>

// The only code that calls the operating system's file services (POSIX).
// The public functions of io/filelib.h hand on to these.
namespace platform {

void filelib_createDirectory(const std::string& path);
// Creates a new file beside path under a name nobody else holds, stored in name; never opens an
// existing file or follows a link. The name fits wherever path's own name does; where that is too
// long for the file system, nothing is made (ENAMETOOLONG). The file has the permission bits of
// the regular file it is to replace, else the umask's default. Returns its descriptor, or -1 with
// errno telling why.
int filelib_createFileBeside(const std::string& path, std::string& name);
// Syncs and closes the file made by filelib_createFileBeside and renames it over path; on any
// failure it is removed instead and errno tells why.
bool filelib_commitFileBeside(int fd, const std::string& name, const std::string& path);
void filelib_discardFileBeside(int fd, const std::string& name);
void filelib_deleteFile(const std::string& path);
// Removes the file at path with unlink(2) alone, so that a signal handler may call it.
void filelib_unlinkFile(const char* path);
std::string filelib_expandPathname(const std::string& path);
bool filelib_fileExists(const std::string& path);
std::string filelib_getAbsolutePath(const std::string& path);
std::string filelib_getCurrentDirectory();
std::string filelib_getDirectoryPathSeparator();
std::string filelib_getSearchPathSeparator();
std::string filelib_getTempDirectory();
bool filelib_isDirectory(const std::string& path);
bool filelib_isFile(const std::string& path);
bool filelib_isSymbolicLink(const std::string& path);
// Reads a regular file whole; false for anything else, without blocking on a pipe or a
// device, and for a file of more than maxSize bytes.
bool filelib_readRegularFile(const std::string& path, std::string& text, size_t maxSize);
// Fills the list with the entry names except "." and "..", sorted by bytes.
void filelib_listDirectory(const std::string& path, Vector<std::string>& list);
void filelib_renameFile(const std::string& oldname, const std::string& newname);
void filelib_setCurrentDirectory(const std::string& path);
// False with errno telling why when a write fails.
bool filelib_writeAll(int fd, const char* data, size_t size);

// There is no native file dialog here: it always answers "", a cancelled dialog.
std::string file_openFileDialog(const std::string& title, const std::string& mode,
                                const std::string& path);

} // namespace platform
