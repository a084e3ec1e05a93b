/*
 * Checks opening files, asking the user for one, and reading and writing whole files. Files live
 * in the fixture's folder, and the prompt tests run inside a ConsoleCapture, which supplies the
 * typed lines and collects the printed text. The writing tests read their results back with the
 * library's own readers, so a fault in those shows up there as well. Opening and prompting expand
 * "~", while the calls that read or write a whole file by its path take it literally.
 */
#include "io/filelib.h"

#include "collections/errormessage.h"
#include "consolecapture.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream input(text);
    // Starts with an old element, so a reader that added to the list instead of replacing it would
    // fail in each of the line tests.
    Vector<std::string> lines = {"stale"};
    readEntireFile(input, lines);
    return std::vector<std::string>(lines.begin(), lines.end());
}

// Hands out its text one character per refill and cannot seek, like a pipe.
class TrickleBuffer : public std::streambuf {
public:
    explicit TrickleBuffer(std::string text) : _text(std::move(text)) {}

protected:
    // Called when the one-character get area is used up. The character goes into a member because
    // setg keeps pointers to it after the return. to_int_type keeps a byte such as 0xFF from being
    // taken for the end of the text.
    int_type underflow() override {
        if (_next >= _text.size()) {
            return traits_type::eof();
        }
        _current = _text[_next++];
        setg(&_current, &_current, &_current + 1);
        return traits_type::to_int_type(_current);
    }

private:
    std::string _text;
    // Index of the next character to hand out; at the text's size the stream is at its end.
    size_t _next = 0;
    char _current = 0;
};

} // namespace

class FileStreams : public TestFolder {};

TEST_F(FileStreams, OpenFileClearsEarlierFailureAndExpandsTilde) {
    std::ifstream input;
    // The failed opening leaves the stream in its fail state, and the same stream is used again
    // below. Without a reset there, reading the word would fail although the file was opened.
    EXPECT_FALSE(openFile(input, root + "/missing"));
    EXPECT_TRUE(input.fail());
    write("home/f", "hello");
    EXPECT_TRUE(openFile(input, "~/f"));
    std::string word;
    input >> word;
    EXPECT_EQ(word, "hello");
}

// Opening for writing drops the old contents: "new" is all that remains of the longer text.
TEST_F(FileStreams, OpenFileForWritingTruncates) {
    std::string path = write("out", "old contents");
    std::ofstream output;
    ASSERT_TRUE(openFile(output, path));
    output << "new";
    output.close();
    EXPECT_EQ(readEntireFile(path), "new");
    std::ofstream nowhere;
    EXPECT_FALSE(openFile(nowhere, root + "/no/dir/file"));
}

TEST_F(FileStreams, OpenOnPathTriesEachDirectoryInOrder) {
    for (const char* dir : {"/d1", "/d2", "/d3"}) {
        ASSERT_EQ(mkdir((root + dir).c_str(), 0700), 0);
    }
    write("d2/f", "two");
    write("d3/f", "three");
    std::string d1 = root + "/d1", d2 = root + "/d2", d3 = root + "/d3";

    std::ifstream input;
    // d1 has no such file and both d2 and d3 do, so the result shows that the search stops at the
    // first hit.
    EXPECT_EQ(openOnPath(input, d1 + ":" + d2 + ":" + d3, "f"), d2 + "/f");
    EXPECT_EQ(readEntireStream(input), "two");
    std::ifstream again;
    // Empty parts between, before and after the colons are skipped.
    EXPECT_EQ(openOnPath(again, "::" + d1 + "::" + d3 + ":", "f"), d3 + "/f");
    std::ifstream none;
    EXPECT_EQ(openOnPath(none, d1, "f"), "");
    EXPECT_EQ(openOnPath(none, "", "f"), "");
    // With a ';' anywhere, ':' no longer separates.
    EXPECT_EQ(findOnPath(d1 + ";" + d2 + ":x", "f"), "");
    EXPECT_EQ(findOnPath(d1 + ";" + d3, "f"), d3 + "/f");
    EXPECT_EQ(findOnPath(d1, "f"), "");

    std::ofstream output;
    // For an output stream the search takes the first folder in which the file can be created. The
    // missing folder is passed over, and the file now exists in d1.
    EXPECT_EQ(openOnPath(output, root + "/missing:" + d1, "new"), d1 + "/new");
    EXPECT_TRUE(fileExists(d1 + "/new"));
}

TEST_F(FileStreams, FileDialogsAlwaysCancel) {
    std::ifstream input;
    std::ofstream output;
    // Each form returns an empty name, as for a cancelled dialog, and leaves its stream closed.
    EXPECT_EQ(openFileDialog(input), "");
    EXPECT_EQ(openFileDialog(input, "Pick"), "");
    EXPECT_EQ(openFileDialog(input, "Pick", root), "");
    EXPECT_EQ(openFileDialog(output), "");
    EXPECT_EQ(openFileDialog(output, "Save"), "");
    EXPECT_EQ(openFileDialog(output, "Save", root), "");
    EXPECT_EQ(openFileDialog("Pick", root), "");
    EXPECT_FALSE(input.is_open());
    EXPECT_FALSE(output.is_open());
}

TEST_F(FileStreams, PromptUserForFileRepromptsOnStandardOutput) {
    std::string good = write("good.txt", "data");
    // Three answers: a blank line and a missing file, which both bring the message and the prompt
    // again, then a file that opens.
    ConsoleCapture console("\n" + root + "/missing\n" + good + "\n");
    std::ifstream input;
    EXPECT_EQ(promptUserForFile(input, "File?"), good);
    // The prompt was given without a space at its end, and one is added when it is printed.
    EXPECT_EQ(console.out(), "File? Unable to open that file.  Try again.\n"
                             "File? Unable to open that file.  Try again.\n"
                             "File? ");
    EXPECT_EQ(console.err(), "");
    EXPECT_EQ(readEntireStream(input), "data");
}

TEST_F(FileStreams, PromptUserForFileDefaultPrompts) {
    std::string good = write("good.txt", "");
    struct Case {
        std::string defaultPrompt;
        // A function per row, because the three rows call different overloads that share the
        // expected output.
        std::function<std::string()> prompt;
    } cases[] = {
        {"Input file: ",
         [] {
             std::ifstream input;
             return promptUserForFile(input, "", "No.");
         }},
        {"Output file: ",
         [] {
             std::ofstream output;
             return promptUserForFile(output, "", "No.");
         }},
        {"Input file: ", [] { return promptUserForFile("", "No."); }},
    };
    for (const Case& c : cases) {
        // The first answer lies in a folder that does not exist, so it fails for output as well,
        // where a merely missing file would be created. The first prompt prints nothing; the
        // default prompt appears from the second try on.
        ConsoleCapture console(root + "/missing/x\n\n" + good + "\n");
        EXPECT_EQ(c.prompt(), good);
        EXPECT_EQ(console.out(), "No.\n" + c.defaultPrompt + "No.\n" + c.defaultPrompt);
    }
}

TEST_F(FileStreams, PromptUserForFileWritesAndExpandsTilde) {
    ConsoleCapture console("~/made.txt\n");
    std::ofstream output;
    // The name is returned as typed, though the file is made in home. This prompt already ends
    // with a space and gets no second one.
    EXPECT_EQ(promptUserForFile(output, "Save to: "), "~/made.txt");
    output << "saved";
    // The text may still be in the stream's buffer, so the file must be closed before it is read
    // back.
    output.close();
    EXPECT_EQ(readEntireFile(home + "/made.txt"), "saved");
    EXPECT_EQ(console.out(), "Save to: ");
}

// When the input runs out, the prompt loop must end with getLine's error instead of asking
// forever.
TEST_F(FileStreams, PromptUserForFileStopsAtEndOfInput) {
    const std::string message = "getLine: End of input reached while waiting for line.";
    {
        // Each capture has its own block, so the first gives the streams back before the second
        // takes them.
        ConsoleCapture console(root + "/missing\n");
        std::ifstream input;
        EXPECT_EQ(messageOf([&] { promptUserForFile(input); }), message);
        EXPECT_EQ(console.out(), "Unable to open that file.  Try again.\nInput file: ");
    }
    {
        ConsoleCapture console("");
        EXPECT_EQ(messageOf([] { promptUserForFile("Name:"); }), message);
    }
}

TEST_F(FileStreams, ReadEntireFile) {
    // The length is passed because the text holds a null character, at which the literal would
    // otherwise end. The null and the "\r\n" must come back unchanged.
    std::string binary("a\0b\r\nc", 6);
    std::string path = write("data", binary);
    std::string text = "unchanged";
    EXPECT_TRUE(readEntireFile(path, text));
    EXPECT_EQ(text, binary);
    EXPECT_EQ(readEntireFile(path), binary);

    std::string missing = root + "/missing";
    text = "unchanged";
    // A failed read leaves the caller's text as it was, so callers can keep a default in it.
    EXPECT_FALSE(readEntireFile(missing, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(messageOf([&] { readEntireFile(missing); }),
              "input file not found or cannot be opened: " + missing);
    write("home/f", "x");
    EXPECT_EQ(messageOf([] { readEntireFile("~/f"); }),
              "input file not found or cannot be opened: ~/f");
}

// A directory, a named pipe without a writer and a device fail at once, as a missing file does,
// also behind a symbolic link; the stream form reads nothing from a directory.
TEST_F(FileStreams, ReadEntireFileRefusesWhatIsNotARegularFile) {
    std::string subfolder = root + "/folder";
    std::string pipe = root + "/pipe";
    ASSERT_EQ(mkdir(subfolder.c_str(), 0700), 0);
    // Opening a named pipe for reading normally waits for a writer. There is none here, so a
    // reader that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink(subfolder.c_str(), (root + "/to-folder").c_str()), 0);
    ASSERT_EQ(symlink(pipe.c_str(), (root + "/to-pipe").c_str()), 0);
    // /dev/null would read as empty without an error, so only a check of the file's kind can
    // refuse it. The links make sure that the check looks at what they lead to.
    for (const std::string& path :
         {subfolder, pipe, root + "/to-folder", root + "/to-pipe", std::string("/dev/null")}) {
        std::string text = "unchanged";
        EXPECT_FALSE(readEntireFile(path, text)) << path;
        EXPECT_EQ(text, "unchanged");
        EXPECT_EQ(messageOf([&] { readEntireFile(path); }),
                  "input file not found or cannot be opened: " + path);
    }
    // Opening a folder for reading can succeed, with the failure coming at the first read, so the
    // result has to be empty text.
    std::ifstream directory(subfolder);
    EXPECT_EQ(readEntireStream(directory), "");
}

TEST_F(FileStreams, ReadEntireFileUpToALimit) {
    std::string path = write("four", "1234");
    struct Case {
        size_t limit;
        bool read;
    };
    // The limit is inclusive: four bytes pass with a limit of 4 and fail with 3. A file that is
    // too long is refused as a whole, not cut, and the caller's text stays as it was.
    for (const Case& c : {Case{4, true}, Case{100, true}, Case{3, false}, Case{0, false}}) {
        std::string text = "unchanged";
        EXPECT_EQ(tolvanelib::readEntireFileUpTo(path, text, c.limit), c.read) << c.limit;
        EXPECT_EQ(text, c.read ? "1234" : "unchanged");
    }
}

TEST_F(FileStreams, ReadEntireFileAsLines) {
    using Lines = std::vector<std::string>;
    // A newline ends a line and does not start another: "a\nb" and "a\nb\n" both give two lines,
    // "a\n\n" gives "a" and an empty line, and empty input gives none.
    EXPECT_EQ(linesOf("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(linesOf("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(linesOf("a\n\n"), (Lines{"a", ""}));
    EXPECT_EQ(linesOf("\n"), (Lines{""}));
    EXPECT_EQ(linesOf(""), Lines{});
}

TEST_F(FileStreams, ReadEntireStreamTakesWhatRemains) {
    std::string big(200000, 'x');
    big += "end";
    std::istringstream input("head " + big);
    std::string word;
    input >> word;
    // Extraction stops before the space, so it is taken here; what remains is then exactly the
    // 200,003 characters of big.
    input.get();
    EXPECT_EQ(readEntireStream(input), big);
    EXPECT_EQ(readEntireStream(input), "");
    // The stream has met its end by now, so rewinding must make it readable again as well as move
    // it back.
    rewindStream(input);
    input >> word;
    EXPECT_EQ(word, "head");

    TrickleBuffer trickle(big);
    // This stream cannot be asked for its length by seeking, so the reader has to go on until the
    // end of the data, through one refill per character.
    std::istream unseekable(&trickle);
    EXPECT_EQ(readEntireStream(unseekable), big);
    EXPECT_TRUE(unseekable.eof());
}

TEST_F(FileStreams, WriteEntireFile) {
    std::string path = root + "/w.txt";
    EXPECT_TRUE(writeEntireFile(path, "one"));
    // The third argument asks for appending; with false, as without it, the old contents are
    // replaced.
    EXPECT_TRUE(writeEntireFile(path, "two", true));
    EXPECT_EQ(readEntireFile(path), "onetwo");
    EXPECT_TRUE(writeEntireFile(path, "three", false));
    EXPECT_EQ(readEntireFile(path), "three");
    EXPECT_FALSE(writeEntireFile(root + "/missing/w.txt", "x"));
    // "~" is taken as a folder name in the current directory, so the write fails and home stays
    // untouched.
    EXPECT_FALSE(writeEntireFile("~/w.txt", "x"));
    EXPECT_FALSE(fileExists(home + "/w.txt"));
}

TEST_F(FileStreams, WriteEntireFileAtomicallyReplacesTheEntryItself) {
    std::string path = write("settings.txt", "old contents");
    EXPECT_TRUE(writeEntireFileAtomically(path, "new"));
    EXPECT_EQ(readEntireFile(path), "new");

    std::string target = write("target.txt", "kept");
    std::string link = root + "/link.txt";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The new file takes the place of the directory entry. A write through the link would have
    // changed target.txt, which must still read "kept".
    EXPECT_TRUE(writeEntireFileAtomically(link, "written"));
    EXPECT_FALSE(isSymbolicLink(link)) << "the link is replaced, not followed";
    EXPECT_EQ(readEntireFile(link), "written");
    EXPECT_EQ(readEntireFile(target), "kept");

    EXPECT_FALSE(writeEntireFileAtomically(root + "/missing/w.txt", "x"));
    ASSERT_EQ(mkdir((root + "/folder").c_str(), 0700), 0);
    // A folder cannot be replaced by a file, so this fails only once there is new content to clean
    // up or before any is made; either way the listing below must not grow.
    EXPECT_FALSE(writeEntireFileAtomically(root + "/folder", "x"));
    // The five are settings.txt, target.txt, link.txt, folder and the fixture's home.
    EXPECT_EQ(listDirectory(root).size(), 5) << "no temporary file is left behind";
}

TEST_F(FileStreams, WriteEntireFileReportsAFullDevice) {
    if (!fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // /dev/full can be opened, but writing to it fails with ENOSPC, so the result must reflect the
    // writing and not just the opening.
    EXPECT_FALSE(writeEntireFile("/dev/full", std::string(100000, 'x')));
}
