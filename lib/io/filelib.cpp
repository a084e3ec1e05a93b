/*
 * Takes path names apart, matches file-name patterns, opens streams by path, dialog or console
 * prompt, and reads or writes whole files. Work that depends on the system goes to the platform
 * functions, often after expandPathname, while the text handling is done here. The stream helpers
 * are templates, so that the ifstream and ofstream overloads share one body and differ only in the
 * mode or default prompt they pass. A pattern is first read into pieces and then matched by a loop
 * that needs no recursion. Failure is reported as false, an empty name or -1 in most places, and
 * through error() in a few.
 */
#include "io/filelib.h"

#include "io/atomicfilewriter.h"
#include "io/platform.h"
#include "io/simpio.h"
#include "system/error.h"
#include "util/strlib.h"

#include <bitset>
#include <limits>
#include <vector>

namespace {

// Constant-initialised: getTail files tests while static objects are still being built.
const char* const SEPARATORS = "/\\";
const std::string DEFAULT_FILE_REPROMPT = "Unable to open that file.  Try again.";
const size_t READ_CHUNK_SIZE = size_t{64} * 1024;

// Position of the last '.' that follows the last separator, or npos.
size_t extensionDot(const std::string& filename) {
    size_t dot = filename.rfind('.');
    size_t separator = filename.find_last_of(SEPARATORS);
    if (dot == std::string::npos) {
        return dot;
    }
    // In "a.b/c" the dot at 1 comes before the separator at 3: it belongs to a directory's name,
    // and the file has no extension.
    if (separator != std::string::npos && dot < separator) {
        return std::string::npos;
    }
    return dot;
}

// A file-name pattern read from the left into pieces: '*', or a test of one character.
struct FilenamePattern {
    enum Kind { STAR, ANY, LITERAL, SET };
    struct Piece {
        Kind kind;
        char literal;
        // Index into sets, read only for a SET piece. An index stays good while sets grows, where
        // a pointer to an element might not.
        size_t set;
    };
    std::vector<Piece> pieces;
    std::vector<std::bitset<256>> sets;
    // A '[' without its ']' takes the rest of the pattern, so it can only be the last piece.
    bool unclosedSet = false;

    // Tests one character against one piece. A STAR falls to the default, as matchesWhole deals
    // with it before it asks here.
    bool accepts(const Piece& piece, char ch) const {
        switch (piece.kind) {
        case ANY:
            return true;
        case LITERAL:
            return ch == piece.literal;
        case SET:
            // Without the cast, a byte from 128 up would be a negative index wherever char is
            // signed.
            return sets[piece.set][static_cast<unsigned char>(ch)];
        default:
            return false;
        }
    }
};

// Reads the set that starts at pattern[p] == '[' and returns the position of its ']', or the
// pattern's length when it has none. Ranges compare characters as signed bytes.
size_t readSet(const std::string& pattern, size_t p, std::bitset<256>& members) {
    p++;
    bool inverted = p < pattern.length() && pattern[p] == '^';
    if (inverted) {
        p++;
    }
    // A ']' straight after the opening ends the set at once, so "[]" holds no character and "[^]"
    // holds them all.
    while (p < pattern.length() && pattern[p] != ']') {
        // A range needs two more characters after its start: at the 'a' of "[a-c]" this adds a, b
        // and c, then steps over all three. The character after '-' is taken as the upper end
        // whatever it is, even a ']', which then does not close the set. A range that runs
        // backwards, such as "[z-a]", adds nothing.
        if (p + 2 < pattern.length() && pattern[p + 1] == '-') {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): signed on purpose, as said above
            for (int ch = static_cast<signed char>(pattern[p]);
                 ch <= static_cast<signed char>(pattern[p + 2]); ch++) {
                // ch is an int, so a range that ends at 127 can still step past its end and stop.
                // The cast turns negative values back into the indexes that accepts looks up: -1
                // becomes 255.
                members.set(static_cast<unsigned char>(ch));
            }
            p += 3;
        } else {
            members.set(static_cast<unsigned char>(pattern[p]));
            p++;
        }
    }
    // Flipped only once all members are in: "[^a-c]" ends with the 253 other byte values.
    if (inverted) {
        members.flip();
    }
    return p;
}

// Turns the text into pieces once, so that matching can step back over them without reading any
// set again. Two stars in a row stay two pieces, which match the same names as one.
FilenamePattern readFilenamePattern(const std::string& pattern) {
    FilenamePattern parsed;
    for (size_t p = 0; p < pattern.length(); p++) {
        char pc = pattern[p];
        if (pc == '*') {
            parsed.pieces.push_back({FilenamePattern::STAR, pc, 0});
        } else if (pc == '?') {
            parsed.pieces.push_back({FilenamePattern::ANY, pc, 0});
        } else if (pc != '[') {
            parsed.pieces.push_back({FilenamePattern::LITERAL, pc, 0});
        } else {
            parsed.sets.emplace_back();
            // p lands on the ']' and the loop's p++ steps past it. For an unclosed set p is the
            // pattern's length, which ends the loop after this piece.
            p = readSet(pattern, p, parsed.sets.back());
            parsed.unclosedSet = p >= pattern.length();
            parsed.pieces.push_back({FilenamePattern::SET, pc, parsed.sets.size() - 1});
        }
    }
    return parsed;
}

// Whether the pieces match the whole name: the two-pointer wildcard match, which goes back only
// to the latest '*' and so takes at most name length times pattern length steps.
bool matchesWhole(const std::string& name, const FilenamePattern& pattern) {
    const auto& pieces = pattern.pieces;
    // No piece has this index, so it can stand for "no star seen yet".
    const size_t none = pieces.size();
    size_t s = 0;
    size_t p = 0;
    size_t lastStar = none;
    size_t nameAtLastStar = 0;
    while (s < name.length()) {
        // A star is tested first and takes no characters to begin with; the place where it stood
        // in the name is kept for a later retry.
        if (p < pieces.size() && pieces[p].kind == FilenamePattern::STAR) {
            lastStar = p++;
            nameAtLastStar = s;
        } else if (p < pieces.size() && pattern.accepts(pieces[p], name[s])) {
            p++;
            s++;
        } else if (lastStar != none) {
            // The latest star takes one character more and the pieces after it start afresh. With
            // "a*c" against "abcc", the star first takes nothing and 'c' fails on 'b'; it then
            // takes "b" and 'c' fits, but one character is left over; it then takes "bc" and the
            // last 'c' ends both. Earlier stars need no retry, since the latest one can take up
            // whatever they would have.
            p = lastStar + 1;
            s = ++nameAtLastStar;
        } else {
            return false;
        }
    }
    // The name is used up: stars left over match nothing at all, while any other piece would still
    // need a character. An empty pattern therefore matches only an empty name.
    while (p < pieces.size() && pieces[p].kind == FilenamePattern::STAR) {
        p++;
    }
    return p == pieces.size();
}

template <typename Stream>
std::string openOnPathOf(Stream& stream, const std::string& path, const std::string& filename) {
    // One ';' anywhere makes it the only separator, so the colons in "C:/a;D:/b" stay part of
    // their directories.
    char separator = stringContains(path, ';') ? ';' : ':';
    for (const std::string& dir : stringSplit(path, separator)) {
        // An empty entry would give "/" + filename and so look in the root directory.
        if (dir.empty()) {
            continue;
        }
        // This joined form is what the caller gets back, not the expanded one that openFile opens.
        std::string name = dir + "/" + filename;
        if (openFile(stream, name)) {
            return name;
        }
    }
    return "";
}

// An empty result stands for a cancelled dialog and for a file that did not open. The stream tells
// them apart: a cancelled dialog leaves it untouched, a failed open sets its fail bit.
template <typename Stream>
std::string openWithDialog(Stream& stream, const std::string& title, const std::string& mode,
                           const std::string& path) {
    std::string filename = platform::file_openFileDialog(title, mode, path);
    if (filename.empty()) {
        return "";
    }
    stream.open(filename.c_str());
    return stream.fail() ? "" : filename;
}

// Asks for names until tryOpen accepts one. End of input raises getLine's error.
template <typename TryOpen>
std::string promptUntilOpened(std::string prompt, std::string reprompt,
                              const std::string& defaultPrompt, TryOpen tryOpen) {
    if (reprompt.empty()) {
        reprompt = DEFAULT_FILE_REPROMPT;
    }
    appendSpace(prompt);
    while (true) {
        std::cout << prompt;
        std::string line;
        getLine(std::cin, line);
        // An empty line counts as a failed try and brings the reprompt without calling tryOpen.
        if (!line.empty() && tryOpen(line)) {
            return line;
        }
        std::cout << reprompt << std::endl;
        // An empty prompt is respected for the first question only; after a failed try the default
        // one takes its place.
        if (prompt.empty()) {
            prompt = defaultPrompt;
        }
    }
}

template <typename Stream>
std::string promptUserForFileOf(Stream& stream, const std::string& prompt,
                                const std::string& reprompt, const std::string& defaultPrompt) {
    return promptUntilOpened(prompt, reprompt, defaultPrompt, [&stream](const std::string& name) {
        if (openFile(stream, name)) {
            return true;
        }
        // openFile clears the state before each try as well, so this counts when end of input
        // breaks off the loop: the stream is then not left marked as failed by the last name.
        stream.clear();
        return false;
    });
}

} // namespace

std::string expandPathname(const std::string& filename) {
    return platform::filelib_expandPathname(filename);
}

std::string getHead(const std::string& filename) {
    size_t separator = filename.find_last_of(SEPARATORS);
    if (separator == std::string::npos) {
        return "";
    }
    // The text before the separator of "/notes" is empty, which would look like a name without any
    // directory, so the root is returned instead.
    if (separator == 0) {
        return "/";
    }
    return filename.substr(0, separator);
}

// The part after the last separator, which is empty for a name that ends in one, such as "a/b/".
std::string getTail(const std::string& filename) {
    size_t separator = filename.find_last_of(SEPARATORS);
    if (separator == std::string::npos) {
        return filename;
    }
    return filename.substr(separator + 1);
}

// Keeps the dot, so that getRoot and getExtension together give back the whole name: "a.tar.gz"
// splits into "a.tar" and ".gz". A name such as ".profile" is all extension and has an empty root.
std::string getExtension(const std::string& filename) {
    size_t dot = extensionDot(filename);
    return dot == std::string::npos ? "" : filename.substr(dot);
}

std::string getRoot(const std::string& filename) {
    size_t dot = extensionDot(filename);
    return dot == std::string::npos ? filename : filename.substr(0, dot);
}

// With ".cc", "a.txt" stays as it is and "a" becomes "a.cc"; with "*.cc", "a.txt" becomes "a.cc"
// too. A name without an extension is treated as a forced replacement at its very end, so one
// expression serves both cases.
std::string defaultExtension(const std::string& filename, const std::string& ext) {
    bool force = startsWith(ext, '*');
    std::string extension = force ? ext.substr(1) : ext;
    size_t dot = extensionDot(filename);
    if (dot == std::string::npos) {
        force = true;
        dot = filename.length();
    }
    return force ? filename.substr(0, dot) + extension : filename;
}

std::string getDirectoryPathSeparator() {
    return platform::filelib_getDirectoryPathSeparator();
}

std::string getSearchPathSeparator() {
    return platform::filelib_getSearchPathSeparator();
}

bool fileExists(const std::string& filename) {
    return platform::filelib_fileExists(filename);
}

bool isFile(const std::string& filename) {
    return platform::filelib_isFile(expandPathname(filename));
}

bool isDirectory(const std::string& filename) {
    return platform::filelib_isDirectory(expandPathname(filename));
}

bool isSymbolicLink(const std::string& filename) {
    return platform::filelib_isSymbolicLink(filename);
}

int fileSize(const std::string& filename) {
    std::ifstream input(filename.c_str(), std::ios::in | std::ios::binary);
    if (input.fail()) {
        return -1;
    }
    input.seekg(0, std::ios::end);
    return static_cast<int>(input.tellg());
}

void createDirectory(const std::string& path) {
    platform::filelib_createDirectory(expandPathname(path));
}

void createDirectoryPath(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Expanded before it is cut up, so that each piece handed on is already a real path.
    std::string expanded = expandPathname(path);
    // Start at 1 so that the root of an absolute path is never created.
    for (size_t slash = expanded.find('/', 1); slash != std::string::npos;
         slash = expanded.find('/', slash + 1)) {
        // Parents come before children: "/a/b/c" has slashes at 2 and 4, which give "/a" and
        // "/a/b", and the call after the loop makes the full path.
        platform::filelib_createDirectory(expanded.substr(0, slash));
    }
    platform::filelib_createDirectory(expanded);
}

void deleteFile(const std::string& filename) {
    platform::filelib_deleteFile(expandPathname(filename));
}

void renameFile(const std::string& oldname, const std::string& newname) {
    platform::filelib_renameFile(expandPathname(oldname), expandPathname(newname));
}

std::string getCurrentDirectory() {
    return platform::filelib_getCurrentDirectory();
}

void setCurrentDirectory(const std::string& path) {
    platform::filelib_setCurrentDirectory(path);
}

std::string getAbsolutePath(const std::string& path) {
    return platform::filelib_getAbsolutePath(path);
}

std::string getTempDirectory() {
    return platform::filelib_getTempDirectory();
}

void listDirectory(const std::string& path, Vector<std::string>& list) {
    list.clear();
    platform::filelib_listDirectory(expandPathname(path), list);
}

Vector<std::string> listDirectory(const std::string& path) {
    Vector<std::string> list;
    listDirectory(path, list);
    return list;
}

// The whole name must match, not just a part of it. The pattern is read to its end first, so an
// unclosed set is known before any matching starts.
bool matchFilenamePattern(const std::string& filename, const std::string& pattern) {
    FilenamePattern parsed = readFilenamePattern(pattern);
    if (!parsed.unclosedSet) {
        return matchesWhole(filename, parsed);
    }
    // The unclosed set never matches. Reading the name from the left, it is reached with a
    // character left to test, and so raises the error, when the pieces before it match a
    // shorter start of the name: when they, then any character, then anything match the name.
    parsed.pieces.back() = {FilenamePattern::ANY, '?', 0};
    // For the pattern "a[bc" the pieces are now 'a', any character, star. The name "ax" matches
    // them and raises the error, while "a" and "b" do not and simply return false.
    parsed.pieces.push_back({FilenamePattern::STAR, '*', 0});
    if (matchesWhole(filename, parsed)) {
        error("matchFilenamePattern: missing ]");
    }
    return false;
}

// The old state is cleared so that fail() speaks of this attempt alone. A stream that is still
// open counts as a failure, because open() refuses it.
bool openFile(std::ifstream& stream, const std::string& filename) {
    stream.clear();
    stream.open(expandPathname(filename).c_str());
    return !stream.fail();
}

bool openFile(std::ofstream& stream, const std::string& filename) {
    stream.clear();
    stream.open(expandPathname(filename).c_str());
    return !stream.fail();
}

std::string openOnPath(std::ifstream& stream, const std::string& path,
                       const std::string& filename) {
    return openOnPathOf(stream, path, filename);
}

std::string openOnPath(std::ofstream& stream, const std::string& path,
                       const std::string& filename) {
    return openOnPathOf(stream, path, filename);
}

// Opens each candidate for reading just to test it, so a file that exists but cannot be read is
// passed over.
std::string findOnPath(const std::string& path, const std::string& filename) {
    std::ifstream stream;
    std::string result = openOnPath(stream, path, filename);
    if (!result.empty()) {
        stream.close();
    }
    return result;
}

std::string openFileDialog(std::ifstream& stream) {
    return openFileDialog(stream, "Open File", "");
}

std::string openFileDialog(std::ifstream& stream, const std::string& title) {
    return openFileDialog(stream, title, "");
}

std::string openFileDialog(std::ifstream& stream, const std::string& title,
                           const std::string& path) {
    return openWithDialog(stream, title, "load", path);
}

std::string openFileDialog(std::ofstream& stream) {
    return openFileDialog(stream, "Open File", "");
}

std::string openFileDialog(std::ofstream& stream, const std::string& title) {
    return openFileDialog(stream, title, "");
}

std::string openFileDialog(std::ofstream& stream, const std::string& title,
                           const std::string& path) {
    return openWithDialog(stream, title, "save", path);
}

// Without a stream nothing is opened here: the chosen name is only checked for existence.
std::string openFileDialog(const std::string& title, const std::string& path) {
    std::string filename = platform::file_openFileDialog(title, "load", path);
    return fileExists(filename) ? filename : "";
}

std::string promptUserForFile(std::ifstream& stream, const std::string& prompt,
                              const std::string& reprompt) {
    return promptUserForFileOf(stream, prompt, reprompt, "Input file: ");
}

std::string promptUserForFile(std::ofstream& stream, const std::string& prompt,
                              const std::string& reprompt) {
    return promptUserForFileOf(stream, prompt, reprompt, "Output file: ");
}

// Each name is tried with a stream of its own that is closed again at once, so the caller gets a
// name and must open the file itself.
std::string promptUserForFile(const std::string& prompt, const std::string& reprompt) {
    return promptUntilOpened(prompt, reprompt, "Input file: ", [](const std::string& name) {
        std::ifstream stream;
        bool opened = openFile(stream, name);
        stream.close();
        return opened;
    });
}

// Only a regular file is read: a directory, a pipe or a device fails like a missing file.
bool readEntireFile(const std::string& filename, std::string& out) {
    // The largest size_t stands for no limit; readEntireFileUpTo makes the same call with a real
    // one.
    return platform::filelib_readRegularFile(filename, out, std::numeric_limits<size_t>::max());
}

std::string readEntireFile(const std::string& filename) {
    std::string text;
    if (!readEntireFile(filename, text)) {
        error("input file not found or cannot be opened: " + filename);
    }
    return text;
}

void readEntireFile(std::istream& input, Vector<std::string>& lines) {
    lines.clear();
    std::string line;
    // Line ends are dropped and empty lines kept. "a\nb" and "a\nb\n" both give two lines, as a
    // final newline starts no further one.
    while (std::getline(input, line)) {
        lines.add(line);
    }
}

void readEntireStream(std::istream& input, std::string& out) {
    // Unformatted reads of whole blocks take the same characters as reading one at a time.
    // The size is never taken from a seek to the end, which a directory or a device answers
    // with nonsense.
    std::string text;
    std::vector<char> buffer(READ_CHUNK_SIZE);
    while (input) {
        input.read(buffer.data(), READ_CHUNK_SIZE);
        // The last read usually comes up short and sets the fail bit, yet its characters count:
        // 100000 of them arrive as 65536 and then 34464, and only then does the loop end. An input
        // of exactly one block takes a second read that appends nothing.
        text.append(buffer.data(), static_cast<size_t>(input.gcount()));
    }
    // Handed over only at the end, so out keeps its old text if reading throws.
    out = std::move(text);
}

std::string readEntireStream(std::istream& input) {
    std::string text;
    readEntireStream(input, text);
    return text;
}

bool writeEntireFile(const std::string& filename, const std::string& text, bool append) {
    std::ofstream output(filename.c_str(), append ? std::ios::app : std::ios::trunc);
    if (output.fail()) {
        return false;
    }
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing writes out what is still buffered, so a failure at that point also shows in good().
    output.close();
    return output.good();
}

// The commit runs only after a complete write. If creating or writing the new file failed, write
// returns false and the target is left alone.
bool writeEntireFileAtomically(const std::string& filename, const std::string& text) {
    tolvanelib::AtomicFileWriter writer(filename);
    return writer.write(text.data(), text.size()) && writer.commit();
}

namespace tolvanelib {

bool readEntireFileUpTo(const std::string& filename, std::string& out, size_t maxSize) {
    return platform::filelib_readRegularFile(filename, out, maxSize);
}

} // namespace tolvanelib

void rewindStream(std::istream& input) {
    // Must come first: a stream read to its end usually has its fail bit set, and seekg does
    // nothing while it is.
    input.clear();
    input.seekg(0);
}
