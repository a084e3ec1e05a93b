#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh real folder per test, with HOME pointing into it and the
// temporary-folder variables cleared; everything is restored afterwards.
class TestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-io-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        home = root + "/home";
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
        std::filesystem::remove_all(root);
    }

    // Writes a file below the folder and returns its full path.
    std::string write(const std::string& relative, const std::string& text) {
        std::string path = root + "/" + relative;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string root;
    std::string home;

private:
    std::map<std::string, std::string> _saved;
    std::string _savedCwd;
};
