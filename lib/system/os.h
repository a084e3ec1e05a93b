#pragma once

#include <string>

// Facts about the operating system this program runs on.
class OS {
public:
    static std::string getName();
    static std::string getVersion();
    static bool isLinux();
    static bool isMac();
    static bool isWindows();

private:
    OS();
};
