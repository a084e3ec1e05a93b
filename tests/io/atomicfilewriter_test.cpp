/*
 * Checks atomic file writing: the new contents go into a second file in the target's folder, which
 * takes the target's place at the commit. Where the end result is what counts, the tests call
 * writeEntireFileAtomically; where a failure has to strike between two writes, they drive an
 * AtomicFileWriter by hand. The fixture supplies the folder, and several tests list it afterwards,
 * so a temporary file left behind shows up as well as wrong contents.
 */
#include "io/atomicfilewriter.h"

#include "io/filelib.h"
#include "support/fulldevice.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using tolvanelib::AtomicFileWriter;

class AtomicFileWriterTest : public TempFolderTest {
protected:
    // The order of directory_iterator is unspecified and the names are not sorted, so compare the
    // whole list only where at most one entry is expected.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // lstat looks at the entry itself, so a symbolic link that was followed instead of replaced
    // would show the link's own mode. The mask drops the file type bits and keeps the permission,
    // set-id and sticky bits.
    static mode_t permissionsOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; i++) {
        text += piece;
    }
    return text;
}

// The new file's name must fit where the target's does: the longest names the file system
// takes, in single bytes and in two-byte characters.
TEST_F(AtomicFileWriterTest, TargetsWithTheLongestNamesAreWritten) {
    // pathconf gives -1 when it has no limit to report, and that skips the test too.
    if (pathconf(folder.c_str(), _PC_NAME_MAX) < 255) {
        GTEST_SKIP() << "the file system takes shorter names";
    }
    // Under a limit of 255 bytes, 244 leave 11 to spare and 255 leave none. 127 two-byte
    // characters and a "c" make 255 bytes again, and there a cut at an odd position falls inside a
    // character.
    const std::vector<std::string> names = {std::string(244, 'a'), std::string(255, 'b'),
                                            repeated("\xC3\xA9", 127) + "c"};
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(writeEntireFileAtomically(path, "new")) << std::strerror(errno);
        EXPECT_EQ(readEntireFile(path), "new");
        // The first write creates the target; this one has to replace an existing file of the same
        // long name.
        ASSERT_TRUE(writeEntireFileAtomically(path, "replaced"));
        EXPECT_EQ(readEntireFile(path), "replaced");
        EXPECT_EQ(entries(), std::vector<std::string>{name}) << "nothing else is left";
        // The folder must be empty again before the next name, or entries() would list two files.
        std::filesystem::remove(path);
    }
}

std::string octal(mode_t mode) {
    std::ostringstream text;
    text << std::oct << mode;
    return text.str();
}

// A private file stays private; a new file, and one that replaces a symbolic link, gets what
// the umask leaves.
TEST_F(AtomicFileWriterTest, TheReplacedFilesPermissionsAreKept) {
    // umask can be read only by setting it, so the old value is put back at once. With a umask of
    // 022 the default mode is 0666 & ~022 = 0644.
    const mode_t umaskBits = umask(0);
    umask(umaskBits);
    const mode_t defaultMode = 0666 & ~umaskBits;
    // 0666 shows that the mode is set apart from the umask: with a umask of 022, merely creating
    // the file with that mode would give 0644.
    for (mode_t mode : {0600, 0640, 0755, 0444, 0666}) {
        SCOPED_TRACE("mode " + octal(mode));
        const std::string path = write("kept", "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeEntireFileAtomically(path, "new"));
        EXPECT_EQ(readEntireFile(path), "new");
        EXPECT_EQ(permissionsOf(path), mode);
    }
    const std::string fresh = folder + "/fresh";
    ASSERT_TRUE(writeEntireFileAtomically(fresh, "new"));
    EXPECT_EQ(permissionsOf(fresh), defaultMode);

    const std::string target = write("private", "secret");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const std::string link = folder + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(writeEntireFileAtomically(link, "new"));
    EXPECT_EQ(permissionsOf(link), defaultMode);
    EXPECT_EQ(permissionsOf(target), 0600);
}

// A full disk: the new file's descriptor turns into one of /dev/full.
TEST_F(AtomicFileWriterTest, AFullDeviceIsReportedAndTheTargetKept) {
    if (!fullDeviceExists()) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::string path = write("target", "the original");
    {
        // The inner block destroys the writer before the last two checks, so they also cover what
        // its destructor leaves in the folder.
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.write("a first piece", 13));
        // The first piece has already made the new file beside the target. Its name is not known
        // here, so the loop takes the entry that is not the target.
        ASSERT_EQ(entries().size(), 2u);
        for (const std::string& name : entries()) {
            if (name != "target") {
                ASSERT_TRUE(turnIntoFullDevice(folder + "/" + name));
            }
        }
        EXPECT_FALSE(writer.write("the rest", 8));
        EXPECT_EQ(writer.failure(), ENOSPC);
        EXPECT_FALSE(writer.isOpen());
        // After a failure the writer refuses further writes and the commit, and neither of them
        // overwrites the stored ENOSPC.
        EXPECT_FALSE(writer.write("more", 4));
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(writer.failure(), ENOSPC) << "what ended the writer stays its failure";
    }
    EXPECT_EQ(readEntireFile(path), "the original");
    EXPECT_EQ(entries(), std::vector<std::string>{"target"});
}

// A name longer than the file system takes is refused at once, not at the commit.
TEST_F(AtomicFileWriterTest, WhyTheFileCouldNotBeMadeIsKept) {
    // The first target lies in a folder that does not exist; the second name is one byte longer
    // than the file system takes.
    const std::pair<std::string, int> targets[] = {
        {"missing/target", ENOENT},
        {std::string(pathconf(folder.c_str(), _PC_NAME_MAX) + 1, 'n'), ENAMETOOLONG},
    };
    for (const auto& target : targets) {
        AtomicFileWriter writer(folder + "/" + target.first);
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(writer.failure(), target.second) << std::strerror(writer.failure());
        EXPECT_FALSE(writer.commit());
        EXPECT_TRUE(entries().empty());
    }
    AtomicFileWriter fine(folder + "/target");
    EXPECT_EQ(fine.failure(), 0);
}

} // namespace
