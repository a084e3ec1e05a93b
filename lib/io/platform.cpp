#include "io/platform.h"

#include "system/error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const size_t CWD_BUFFER_SIZE = 4096;

bool isSeparator(char ch) {
    return ch == '/' || ch == '\\';
}

std::string systemErrorText() {
    return std::strerror(errno);
}

// Looks up a home directory in the password database: a named user, or the
// current user when the name is empty. Returns false when there is no entry.
bool passwordHome(const std::string& user, std::string& home) {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc = user.empty() ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
                          : getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (rc != 0 || found == nullptr || found->pw_dir == nullptr) {
        return false;
    }
    home = found->pw_dir;
    return true;
}

// Appends what is left to read, up to one byte beyond maxSize so that the caller sees the
// excess; false when a read fails.
bool readAll(int fd, std::string& text, size_t maxSize) {
    const size_t chunk = size_t{64} * 1024;
    std::vector<char> buffer(chunk);
    while (text.size() <= maxSize) {
        size_t room = maxSize - text.size();
        ssize_t count = read(fd, buffer.data(), room < chunk ? room + 1 : chunk);
        if (count == 0) {
            return true;
        }
        if (count < 0 && errno != EINTR) {
            return false;
        }
        text.append(buffer.data(), count > 0 ? static_cast<size_t>(count) : 0);
    }
    return true;
}

// The permission bits of the regular file that path names, which a new file in its place keeps;
// false for anything else, a symbolic link included, since that is replaced.
bool replacedPermissions(const std::string& path, mode_t& mode) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    mode = info.st_mode & 0777;
    return true;
}

// A name in path's folder that ends in suffix: path's own name, cut short where that would make
// the name longer than the folder's file system takes, at a character's start. Empty when path's
// own name is already too long, as nothing could be renamed to it.
std::string nameBeside(const std::string& path, const std::string& suffix) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameStart);
    std::string stem = path.substr(nameStart);
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const size_t maxLength = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    if (stem.size() > maxLength) {
        return "";
    }
    if (stem.size() + suffix.size() > maxLength) {
        size_t kept = maxLength > suffix.size() ? maxLength - suffix.size() : 0;
        while (kept > 0 && (static_cast<unsigned char>(stem[kept]) & 0xC0) == 0x80) {
            kept--;
        }
        stem.resize(kept);
    }
    return folder + stem + suffix;
}

std::string homeDirectory(const std::string& user) {
    if (user.empty()) {
        const char* home = std::getenv("HOME");
        if (home != nullptr) {
            return home;
        }
    }
    std::string dir;
    if (!passwordHome(user, dir)) {
        error("expandPathname: No such user");
    }
    return dir;
}

} // namespace

void filelib_createDirectory(const std::string& path) {
    std::string dir = path;
    if (!dir.empty() && dir.back() == '/') {
        dir.pop_back();
    }
    if (mkdir(dir.c_str(), 0777) == 0) {
        return;
    }
    int failure = errno;
    if (failure == EEXIST && filelib_isDirectory(dir)) {
        return;
    }
    error("createDirectory: " + std::string(std::strerror(failure)));
}

int filelib_createFileBeside(const std::string& path, std::string& name) {
    static std::atomic<unsigned> counter(0);
    const std::string suffix = "." + std::to_string(getpid()) + ".";
    mode_t mode = 0666;
    const bool replacing = replacedPermissions(path, mode);
    const int attempts = 100;
    for (int i = 0; i < attempts; i++) {
        name = nameBeside(path, suffix + std::to_string(counter++) + ".tmp");
        if (name.empty()) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 && replacing) {
            // The umask may have taken bits that the replaced file had.
            fchmod(fd, mode);
        }
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool filelib_commitFileBeside(int fd, const std::string& name, const std::string& path) {
    int failure = fsync(fd) == 0 ? 0 : errno;
    if (close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && std::rename(name.c_str(), path.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        unlink(name.c_str());
        errno = failure;
    }
    return failure == 0;
}

void filelib_discardFileBeside(int fd, const std::string& name) {
    close(fd);
    unlink(name.c_str());
}

void filelib_deleteFile(const std::string& path) {
    std::remove(path.c_str());
}

void filelib_unlinkFile(const char* path) {
    unlink(path);
}

std::string filelib_expandPathname(const std::string& path) {
    if (path.empty()) {
        return "";
    }
    std::string result = path;
    if (path[0] == '~') {
        size_t end = 1;
        while (end < path.length() && !isSeparator(path[end])) {
            end++;
        }
        std::string user = path.substr(1, end - 1);
        result = homeDirectory(user) + path.substr(end);
    }
    for (char& ch : result) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return result;
}

bool filelib_fileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string filelib_getAbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        error("getAbsolutePath: " + systemErrorText());
    }
    return resolved;
}

std::string filelib_getCurrentDirectory() {
    // One byte stays back so the text always ends in a zero.
    std::vector<char> buffer(CWD_BUFFER_SIZE, '\0');
    if (getcwd(buffer.data(), CWD_BUFFER_SIZE - 1) == nullptr) {
        error("getCurrentDirectory: " + systemErrorText());
    }
    return buffer.data();
}

std::string filelib_getDirectoryPathSeparator() {
    return "/";
}

std::string filelib_getSearchPathSeparator() {
    return ":";
}

std::string filelib_getTempDirectory() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr) {
            return value;
        }
    }
    return "/tmp";
}

bool filelib_isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool filelib_isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool filelib_isSymbolicLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool filelib_readRegularFile(const std::string& path, std::string& text, size_t maxSize) {
    // Non-blocking, so that opening a named pipe or a device returns at once; fstat then
    // tells what was opened.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                   static_cast<unsigned long long>(info.st_size) <= maxSize;
    std::string contents;
    if (regular) {
        contents.reserve(static_cast<size_t>(info.st_size));
    }
    // The file may have grown since fstat.
    bool read = regular && readAll(fd, contents, maxSize) && contents.size() <= maxSize;
    close(fd);
    if (read) {
        text = std::move(contents);
    }
    return read;
}

void filelib_listDirectory(const std::string& path, Vector<std::string>& list) {
    list.clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) {
        error("listDirectory: Can't open \"" + path + "\"");
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            list.add(name);
        }
    }
    closedir(dir);
    std::sort(list.begin(), list.end());
}

void filelib_renameFile(const std::string& oldname, const std::string& newname) {
    std::rename(oldname.c_str(), newname.c_str());
}

void filelib_setCurrentDirectory(const std::string& path) {
    if (chdir(path.c_str()) != 0) {
        error("setCurrentDirectory: " + systemErrorText());
    }
}

bool filelib_writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t count = write(fd, data + done, size - done);
        if (count < 0 && errno != EINTR) {
            return false;
        }
        done += count > 0 ? static_cast<size_t>(count) : 0;
    }
    return true;
}

std::string file_openFileDialog(const std::string&, const std::string&, const std::string&) {
    return "";
}

} // namespace platform
