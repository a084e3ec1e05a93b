// A full disk, for real and without mount rights: the descriptor this process holds on a file
// becomes one of /dev/full, whose writes the kernel fails with ENOSPC.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline bool fullDeviceExists() {
    return access("/dev/full", W_OK) == 0;
}

// False when this process holds no descriptor on the file, or when there is no /dev/full.
inline bool turnIntoFullDevice(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path file = std::filesystem::canonical(path, failed);
    if (failed) {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        if (std::filesystem::read_symlink(entry.path(), failed) != file) {
            continue;
        }
        const int fd = std::stoi(entry.path().filename().string());
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        const bool turned = full >= 0 && dup2(full, fd) == fd;
        if (full >= 0) {
            close(full);
        }
        return turned;
    }
    return false;
}
