#pragma once

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh folder per test as the root of the file tests, with HOME pointing into it and the
// temporary-folder variables cleared; the environment and the working folder are restored
// afterwards.
class TestFolder : public TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        for (const char* name : {"HOME", "TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
            const char* value = std::getenv(name);
            if (value != nullptr) {
                _saved[name] = value;
            }
            unsetenv(name);
        }
        setenv("HOME", home.c_str(), 1);
        char* cwd = getcwd(nullptr, 0);
        _savedCwd = cwd;
        std::free(cwd);
    }

    void TearDown() override {
        ASSERT_EQ(chdir(_savedCwd.c_str()), 0);
        for (const char* name : {"HOME", "TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
            unsetenv(name);
        }
        for (const auto& [name, value] : _saved) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

    const std::string root = folder;
    const std::string home = root + "/home";

private:
    std::map<std::string, std::string> _saved;
    std::string _savedCwd;
};
