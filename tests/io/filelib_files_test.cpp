/*
 * Checks what the file library says about files and folders, and how it creates, renames, deletes
 * and lists them, against real entries on disk. The fixture supplies root, the test's own folder,
 * and home, the folder inside it that "~" stands for. Entries are set up with write or with plain
 * system calls, and errors are read through messageOf. The expected system errors join the name of
 * the failing function to the strerror text of the errno.
 */
#include "io/filelib.h"

#include "collections/errormessage.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> namesOf(const Vector<std::string>& names) {
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

class FilelibFiles : public TestFolder {};

TEST_F(FilelibFiles, QuestionsAboutPaths) {
    std::string file = write("f.txt", "12345");
    std::string dir = root + "/d";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string link = root + "/link";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    std::string missing = root + "/missing";

    // The link row shows which questions follow a link: existence, kind and size describe the file
    // behind it, here 5 bytes, while isSymbolicLink looks at the link itself.
    struct Case {
        std::string path;
        bool exists, file, directory, symlink;
        int size;
    } cases[] = {
        {file, true, true, false, false, 5},
        {dir, true, false, true, false, -2},
        {link, true, true, false, true, 5},
        {missing, false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(isFile(c.path), c.file) << c.path;
        EXPECT_EQ(isDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(isSymbolicLink(c.path), c.symlink) << c.path;
        // -2 marks the directory, whose size depends on the file system and is not compared. -1
        // could not serve as the mark, because it is the size expected for a missing path.
        if (c.size != -2) {
            EXPECT_EQ(fileSize(c.path), c.size) << c.path;
        }
    }
}

TEST_F(FilelibFiles, TildeIsExpandedOnlyWhereItShouldBe) {
    write("home/f.txt", "abc");
    EXPECT_TRUE(isFile("~/f.txt"));
    EXPECT_TRUE(isDirectory("~"));
    // The same path was just found by isFile. fileExists and fileSize take "~" literally, as an
    // entry of that name in the current directory.
    EXPECT_FALSE(fileExists("~/f.txt"));
    EXPECT_EQ(fileSize("~/f.txt"), -1);
    EXPECT_FALSE(isSymbolicLink("~"));
}

TEST_F(FilelibFiles, CreateDirectory) {
    std::string dir = root + "/new";
    createDirectory(dir + "/");
    EXPECT_TRUE(isDirectory(dir));
    // Creating a directory that is already there passes silently, whereas a plain file of that
    // name, further down, is an error.
    createDirectory(dir);
    EXPECT_TRUE(isDirectory(dir));
    createDirectory("~/made");
    EXPECT_TRUE(isDirectory(home + "/made"));
    // Parents are not created here: a missing one gives ENOENT. createDirectoryPath is the call
    // that makes the whole chain.
    EXPECT_EQ(messageOf([&] { createDirectory(root + "/absent/child"); }),
              std::string("createDirectory: ") + std::strerror(ENOENT));
    std::string file = write("plain", "");
    EXPECT_EQ(messageOf([&] { createDirectory(file); }),
              std::string("createDirectory: ") + std::strerror(EEXIST));
}

TEST_F(FilelibFiles, CreateDirectoryPath) {
    createDirectoryPath(root + "/x/y/z");
    EXPECT_TRUE(isDirectory(root + "/x/y/z"));
    createDirectoryPath(root + "/x/y/z/");
    createDirectoryPath("~/p/q");
    EXPECT_TRUE(isDirectory(home + "/p/q"));
    ASSERT_EQ(chdir(root.c_str()), 0);
    // A relative path starts at the current directory, hence the chdir before it, and the doubled
    // slash counts as one.
    createDirectoryPath("rel/a//b");
    EXPECT_TRUE(isDirectory(root + "/rel/a/b"));
    createDirectoryPath("");
    std::string file = write("blocker", "");
    // The path runs through a plain file. The error is EEXIST and carries the name
    // createDirectory, so it comes from the step that tries to make "blocker" itself, before "sub"
    // is reached.
    EXPECT_EQ(messageOf([&] { createDirectoryPath(file + "/sub"); }),
              std::string("createDirectory: ") + std::strerror(EEXIST));
}

TEST_F(FilelibFiles, DeleteAndRename) {
    std::string a = write("a", "text");
    renameFile(a, root + "/b");
    EXPECT_FALSE(fileExists(a));
    EXPECT_EQ(readEntireFile(root + "/b"), "text");
    write("home/h", "in home");
    renameFile("~/h", "~/h2");
    EXPECT_TRUE(isFile(home + "/h2"));
    deleteFile("~/h2");
    EXPECT_FALSE(fileExists(home + "/h2"));
    deleteFile(root + "/b");
    EXPECT_FALSE(fileExists(root + "/b"));
    std::string dir = root + "/empty";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // deleteFile also removes an empty directory.
    deleteFile(dir);
    EXPECT_FALSE(fileExists(dir));
    // Deleting or renaming a name that is not there raises no error, so callers are not told about
    // it.
    deleteFile(root + "/never-there");
    renameFile(root + "/never-there", root + "/still-not");
    EXPECT_FALSE(fileExists(root + "/still-not"));
}

TEST_F(FilelibFiles, ListDirectorySortsByBytes) {
    for (const char* name : {"b", "a", "Z"}) {
        write(name, "");
    }
    ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
    // Byte order puts "Z" (0x5A) before "a" (0x61). "home" is the fixture's folder, and
    // directories are listed along with files.
    std::vector<std::string> expected = {"Z", "a", "b", "home", "sub"};
    EXPECT_EQ(namesOf(listDirectory(root)), expected);
    // The old element must be gone afterwards: the list is replaced, not added to.
    Vector<std::string> names = {"stale"};
    listDirectory(root, names);
    EXPECT_EQ(namesOf(names), expected);
    EXPECT_TRUE(listDirectory("~").isEmpty());
    ASSERT_EQ(chdir(root.c_str()), 0);
    // An empty path lists the current directory, which the chdir above has set to root.
    EXPECT_EQ(namesOf(listDirectory("")), expected);
}

TEST_F(FilelibFiles, ListDirectoryThatCannotBeOpened) {
    std::string missing = root + "/missing";
    EXPECT_EQ(messageOf([&] { listDirectory(missing); }),
              "listDirectory: Can't open \"" + missing + "\"");
    // The message names the path after "~" was expanded, not as it was passed.
    EXPECT_EQ(messageOf([] { listDirectory("~/nope"); }),
              "listDirectory: Can't open \"" + home + "/nope\"");
}

TEST_F(FilelibFiles, CurrentAndAbsolutePaths) {
    ASSERT_EQ(mkdir((root + "/d").c_str(), 0700), 0);
    // root itself may lead through a symbolic link, so the expected paths are built from its
    // resolved form.
    std::string real = getAbsolutePath(root);
    setCurrentDirectory(root + "/d");
    EXPECT_EQ(getCurrentDirectory(), real + "/d");
    // Relative paths are resolved against the directory set above, so from root/d ".." gives root,
    // and "../d/./" comes back to d without the trailing parts.
    EXPECT_EQ(getAbsolutePath(".."), real);
    EXPECT_EQ(getAbsolutePath("../d/./"), real + "/d");
    ASSERT_EQ(symlink((root + "/d").c_str(), (root + "/ln").c_str()), 0);
    EXPECT_EQ(getAbsolutePath(root + "/ln"), real + "/d");
    EXPECT_EQ(messageOf([&] { setCurrentDirectory(root + "/missing"); }),
              std::string("setCurrentDirectory: ") + std::strerror(ENOENT));
    EXPECT_EQ(messageOf([&] { getAbsolutePath(root + "/missing"); }),
              std::string("getAbsolutePath: ") + std::strerror(ENOENT));
    // "~" is not expanded here: home exists, yet the call fails, because the current directory has
    // no entry named "~".
    EXPECT_EQ(messageOf([] { setCurrentDirectory("~"); }),
              std::string("setCurrentDirectory: ") + std::strerror(ENOENT));
}
