/*
 * Reshapes and measures plain text: splitting into lines, joining, indenting, trimming, cutting to
 * a size and making characters printable. The functions that rewrite whole lines split with
 * explodeLines, change the resulting vector and join it again with line feeds, so they also drop
 * carriage returns and whitespace at the end of lines. width and height go through walkLines
 * instead, which counts characters without copying any line. Lengths are in bytes throughout.
 */
#include "util/stringutils.h"

#include "util/strlib.h"

#include <algorithm>

using tolvanelib::isAsciiWhitespace;

namespace {

const std::string LINE_FEED = "\n";

// Space, code 32, is left out; both toPrintable functions test for it separately.
bool isVisibleAscii(int ch) {
    return ch >= 33 && ch <= 126;
}

// The backslash escape of a control character, or "" when it has none.
std::string escapeOf(int ch) {
    switch (ch) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    case '\f':
        return "\\f";
    case '\b':
        return "\\b";
    case '\0':
        return "\\0";
    default:
        return "";
    }
}

// Visits the text's lines as width and height see them: carriage returns
// skipped, nothing trimmed. lineEnded(length) is called for each line feed,
// lastLine(length) once for the text after the last one.
template <typename LineEnded, typename LastLine>
void walkLines(const std::string& s, LineEnded lineEnded, LastLine lastLine) {
    // For "ab\r\ncd" this calls lineEnded(2) and then lastLine(2); for "ab\n" it calls
    // lineEnded(2) and lastLine(0).
    int length = 0;
    for (char ch : s) {
        if (ch == '\r') {
            continue;
        }
        if (ch == '\n') {
            lineEnded(length);
            length = 0;
        } else {
            length++;
        }
    }
    lastLine(length);
}

// s[from, to) with its carriage returns dropped.
std::string withoutCarriageReturns(const std::string& s, std::string::size_type from,
                                   std::string::size_type to) {
    // Search this line only: searching on to the end of the text would make
    // splitting quadratic.
    if (std::find(s.data() + from, s.data() + to, '\r') == s.data() + to) {
        return s.substr(from, to - from);
    }
    std::string line;
    line.reserve(to - from);
    for (std::string::size_type i = from; i < to; i++) {
        if (s[i] != '\r') {
            line += s[i];
        }
    }
    return line;
}

// Where the text of s[from, to) ends once trailing whitespace is cut.
std::string::size_type endOfText(const std::string& s, std::string::size_type from,
                                 std::string::size_type to) {
    // Stopping at from keeps the cut within this line: a line of blanks becomes empty and does not
    // eat into the one before.
    while (to > from && isAsciiWhitespace(s[to - 1])) {
        to--;
    }
    return to;
}

} // namespace

namespace stringutils {

int charsDifferent(const std::string& s1, const std::string& s2) {
    // Only the common length is compared and extra characters are not counted: "abc" against
    // "abXYZ" gives 1.
    std::string::size_type shorter = std::min(s1.length(), s2.length());
    int count = 0;
    for (std::string::size_type i = 0; i < shorter; i++) {
        if (s1[i] != s2[i]) {
            count++;
        }
    }
    return count;
}

std::string collapseSpaces(const std::string& s) {
    std::string result;
    result.reserve(s.length());
    for (char ch : s) {
        // A space is dropped only when the last character kept is also a space. Tabs and line
        // feeds are copied and end a run, so a space on either side of a line feed survives.
        if (ch != ' ' || result.empty() || result.back() != ' ') {
            result += ch;
        }
    }
    return result;
}

Vector<std::string> explodeLines(const std::string& s) {
    Vector<std::string> lines;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = s.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.add(withoutCarriageReturns(s, start, endOfText(s, start, end)));
    }
    // The last line keeps its trailing whitespace.
    std::string last = withoutCarriageReturns(s, start, s.length());
    // The empty rest after a final line feed is not a line, so "a\n" gives one line, but an empty
    // text still gives one empty line.
    if (!last.empty() || s.empty()) {
        lines.add(last);
    }
    return lines;
}

int height(const std::string& s) {
    int lines = 0;
    walkLines(
        s, [&lines](int) { lines++; },
        [&lines](int length) {
            // Text after the last line feed counts only if there is some: "a\n" is 1 high, "a\nb"
            // is 2 and "" is 0, although explodeLines returns one line for "".
            if (length > 0) {
                lines++;
            }
        });
    return lines;
}

std::string implode(const Vector<std::string>& lines, const std::string& delimiter) {
    return stringJoin(lines, delimiter);
}

std::string indent(const std::string& s, int spaces) {
    // A negative count becomes 0; converted to the string's unsigned size it would be enormous.
    std::string margin(std::max(spaces, 0), ' ');
    Vector<std::string> lines = explodeLines(s);
    for (std::string& line : lines) {
        line.insert(0, margin);
    }
    return implode(lines, LINE_FEED);
}

std::string makeSloppy(const std::string& s) {
    return collapseSpaces(removeBlankLines(s));
}

std::string removeBlankLines(const std::string& s) {
    Vector<std::string> kept;
    for (const std::string& line : explodeLines(s)) {
        // Needed for the last line, which explodeLines leaves untrimmed; a last line of blanks
        // would otherwise be kept.
        std::string trimmed = trimR(line);
        if (!trimmed.empty()) {
            kept.add(trimmed);
        }
    }
    return implode(kept, LINE_FEED);
}

std::string stripWhitespace(const std::string& s) {
    std::string result;
    result.reserve(s.length());
    for (char ch : s) {
        if (!isAsciiWhitespace(ch)) {
            // Besides dropping whitespace this lowercases what is left, so "A b" becomes "ab".
            result += ::toLowerCase(ch);
        }
    }
    return result;
}

std::string toLowerCase(const std::string& s) {
    // The leading :: is essential: without it the name would find this very function and recurse
    // without end.
    return ::toLowerCase(s);
}

std::string toPrintable(int ch) {
    std::string escape = escapeOf(ch);
    if (!escape.empty()) {
        return "'" + escape + "'";
    }
    if (ch == ' ' || isVisibleAscii(ch)) {
        return "'" + std::string(1, static_cast<char>(ch)) + "'";
    }
    // Reached for codes with neither an escape nor a visible form, such as 127, 200 or -1.
    return "???";
}

std::string toPrintable(const std::string& s) {
    std::string result;
    result.reserve(s.length());
    for (char ch : s) {
        // Where char is signed, a byte above 127 is negative; the cast brings it into 0 to 255.
        // Byte 0xE9 is then written as a backslash and 233, in decimal rather than octal.
        int code = static_cast<unsigned char>(ch);
        std::string escape = escapeOf(code);
        if (!escape.empty()) {
            result += escape;
        } else if (code == ' ' || isVisibleAscii(code)) {
            result += ch;
        } else {
            result += "\\" + std::to_string(code);
        }
    }
    return result;
}

std::string trimR(const std::string& s) {
    return trimEnd(s);
}

std::string trimToHeight(const std::string& s, int height, const std::string& suffix) {
    Vector<std::string> lines = explodeLines(s);
    // Taken before the loop shortens the vector, as the note below needs the original number.
    int count = lines.size();
    while (lines.size() > height) {
        lines.remove(lines.size() - 1);
    }
    if (count > height && !suffix.empty()) {
        // The note is an extra line beyond height: five lines cut to 3 with suffix "..." give
        // three lines and then "... (2 line(s) truncated)".
        lines.add(suffix + " (" + std::to_string(count - height) + " line(s) truncated)");
    }
    return implode(lines, LINE_FEED);
}

std::string trimToSize(const std::string& s, int width, int height, const std::string& suffix) {
    // Height goes first, so the truncation note is itself cut to width like any other line.
    return trimToWidth(trimToHeight(s, height, suffix), width, suffix);
}

std::string trimToWidth(const std::string& s, int width, const std::string& suffix) {
    Vector<std::string> lines = explodeLines(s);
    for (std::string& line : lines) {
        line = truncate(line, width, suffix);
    }
    return implode(lines, LINE_FEED);
}

std::string truncate(const std::string& s, int length, const std::string& suffix) {
    // Compared as signed numbers; against the unsigned length a negative limit would turn into a
    // huge one and nothing would be cut.
    if (static_cast<long>(s.length()) <= length) {
        return s;
    }
    // The suffix comes on top of the limit: "abcdef" cut to 3 with "..." is "abc...", six
    // characters long.
    return s.substr(0, std::max(length, 0)) + suffix;
}

int width(const std::string& s) {
    int widest = 0;
    auto measure = [&widest](int length) { widest = std::max(widest, length); };
    // The same callback serves both cases, so the last line counts whether or not a line feed ends
    // it.
    walkLines(s, measure, measure);
    return widest;
}

} // namespace stringutils
