/*
 * Compares two texts line by line and describes the differences as hunks. diff splits the texts
 * into Sides, copies the lines as given, runs the passes that flags select and returns at once
 * when the resulting texts agree. Otherwise editScript turns the normalised lines into a list of
 * operations, and HunkWriter replays that list, counting lines on both sides and printing the
 * copied lines at those positions.
 */
#include "util/diff.h"

#include "collections/vector.h"
#include "util/stringutils.h"
#include "util/strlib.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace diff {

const std::string NO_DIFFS_MESSAGE = "No differences found";

} // namespace diff

namespace {

using Lines = Vector<std::string>;
using tolvanelib::isAsciiDigit;

// Edit operations of the script.
const int DELETE = 1;
// DELETE and ADD are separate bits because HunkWriter combines them in one mask, where 3 means a
// hunk with both.
const int ADD = 2;
const int SAME = 4;
// Ends the script, so that a hunk still open after the last line gets written.
const int END = 8;

const std::string LINE_FEED = "\n";
const std::string PUNCTUATION = ".,?!'\"()/#$%@^&*_[]{}|<>:;-";

// The normalising passes are plain loops: a regular-expression engine can
// exhaust the stack on long lines.

// Each maximal run of characters for which inRun holds becomes replacement.
template <typename InRun>
std::string replaceRuns(const std::string& text, InRun inRun, const std::string& replacement) {
    std::string result;
    result.reserve(text.length());
    for (std::string::size_type i = 0; i < text.length();) {
        if (!inRun(text[i])) {
            result += text[i++];
            continue;
        }
        while (i < text.length() && inRun(text[i])) {
            i++;
        }
        result += replacement;
    }
    return result;
}

std::string maskDigits(const std::string& text) {
    return replaceRuns(text, isAsciiDigit, "###");
}

std::string maskNonDigits(const std::string& text) {
    // Line feeds are kept out of the runs so that lines are not joined; "ab12,c" becomes " 12 ".
    return replaceRuns(
        text, [](char ch) { return !isAsciiDigit(ch) && ch != '\n'; }, " ");
}

std::string dropPunctuation(const std::string& text) {
    return replaceRuns(
        text, [](char ch) { return PUNCTUATION.find(ch) != std::string::npos; }, "");
}

// A decimal point followed by digits becomes ".#".
std::string maskFractions(const std::string& text) {
    std::string result;
    result.reserve(text.length());
    for (std::string::size_type i = 0; i < text.length();) {
        // The length test comes before text[i + 1] is read, so a point at the very end is simply
        // copied. "3.14" becomes "3.#" and "1.2.3" becomes "1.#.#".
        if (text[i] != '.' || i + 1 == text.length() || !isAsciiDigit(text[i + 1])) {
            result += text[i++];
            continue;
        }
        for (i++; i < text.length() && isAsciiDigit(text[i]); i++) {
        }
        result += ".#";
    }
    return result;
}

void sortCharacters(Lines& lines) {
    for (std::string& line : lines) {
        // Compared as unsigned so that the order does not depend on whether plain char is signed.
        std::sort(line.begin(), line.end(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
    }
}

void sortLines(Lines& lines) {
    std::sort(lines.begin(), lines.end());
}

void stripLines(Lines& lines) {
    for (std::string& line : lines) {
        line = stringutils::stripWhitespace(line);
    }
}

// Both texts and their current line lists.
struct Sides {
    std::string expectedText;
    std::string studentText;
    Lines expected;
    Lines student;

    void split() {
        expected = stringutils::explodeLines(expectedText);
        student = stringutils::explodeLines(studentText);
    }

    void changeTexts(std::string (*pass)(const std::string&)) {
        expectedText = pass(expectedText);
        studentText = pass(studentText);
        split();
    }

    void changeLines(void (*pass)(Lines&)) {
        pass(expected);
        pass(student);
        expectedText = stringutils::implode(expected, LINE_FEED);
        studentText = stringutils::implode(student, LINE_FEED);
        split();
    }
};

void normalise(Sides& sides, int flags) {
    // Passes run in table order, each on the result of the one before. With both
    // DIFF_DROP_PUNCTUATION and DIFF_MASK_FRACTIONS, "3.14" is already "314" when maskFractions
    // looks for a point. Each row must set exactly one of the two pointers.
    const struct {
        int flag;
        std::string (*textPass)(const std::string&);
        void (*linePass)(Lines&);
    } passes[] = {
        {diff::DIFF_MASK_DIGITS, maskDigits, nullptr},
        {diff::DIFF_MASK_NON_DIGITS, maskNonDigits, nullptr},
        {diff::DIFF_DROP_PUNCTUATION, dropPunctuation, nullptr},
        {diff::DIFF_MASK_FRACTIONS, maskFractions, nullptr},
        {diff::DIFF_FOLD_CASE, stringutils::toLowerCase, nullptr},
        {diff::DIFF_SORT_CHARACTERS, nullptr, sortCharacters},
        {diff::DIFF_SORT_LINES, nullptr, sortLines},
    };
    for (const auto& pass : passes) {
        if ((flags & pass.flag) == 0) {
            continue;
        }
        if (pass.textPass != nullptr) {
            sides.changeTexts(pass.textPass);
        } else {
            sides.changeLines(pass.linePass);
        }
    }
    // Loose spacing changes the lines only, not the texts.
    if (flags & diff::DIFF_LOOSE_SPACING) {
        stripLines(sides.expected);
        stripLines(sides.student);
    }
}

// Where each non-empty line occurs, in ascending order: one flat array of
// positions, grouped by line. Keys view the lines, which outlive the index.
class LineIndex {
public:
    explicit LineIndex(const Lines& lines) {
        _groups.reserve(lines.size());
        // Pointers to values of an unordered_map stay valid while keys are added, so one lookup
        // per line is enough. A null pointer marks an empty line, which stays out of the index.
        std::vector<Group*> groupOfLine(lines.size(), nullptr);
        for (int i = 0; i < lines.size(); i++) {
            if (!lines[i].empty()) {
                groupOfLine[i] = &_groups[lines[i]];
                groupOfLine[i]->count++;
            }
        }
        // Gives each group its own stretch of the flat array and resets count, which then serves
        // as the fill cursor. For the lines "a", "b", "a" the stretch of "a" holds 0 and 2, that
        // of "b" holds 1.
        int start = 0;
        for (auto& entry : _groups) {
            entry.second.start = start;
            start += entry.second.count;
            entry.second.count = 0;
        }
        _positions.resize(start);
        for (int i = 0; i < lines.size(); i++) {
            // Visiting the lines in ascending order leaves each stretch sorted, as lower_bound
            // needs.
            if (Group* group = groupOfLine[i]) {
                _positions[group->start + group->count++] = i;
            }
        }
    }

    // The first position at or after from holding the line, or -1.
    int firstAtOrAfter(const std::string& line, int from) const {
        auto found = _groups.find(line);
        if (found == _groups.end()) {
            return -1;
        }
        auto first = _positions.begin() + found->second.start;
        auto last = first + found->second.count;
        auto it = std::lower_bound(first, last, from);
        return it == last ? -1 : *it;
    }

private:
    struct Group {
        int start = 0;
        int count = 0;
    };

    std::unordered_map<std::string_view, Group> _groups;
    std::vector<int> _positions;
};

// Greedy and local: at each mismatch, everything before the nearest pair of
// equal lines ahead counts as deleted or added.
Vector<int> editScript(const Lines& expected, const Lines& student, int flags) {
    LineIndex expectedIndex(expected);
    LineIndex studentIndex(student);
    const int expectedCount = expected.size();
    const int studentCount = student.size();
    Vector<int> script;
    int e = 0;
    int g = 0;
    while (e < expectedCount && g < studentCount) {
        if (expected[e] == student[g]) {
            script.add(SAME);
            e++;
            g++;
            continue;
        }
        // If no equal pair lies ahead, these ends stay and all remaining lines are deleted or
        // added. For expected a, b, c and student a, x, c the mismatch at index 1 finds the pair
        // at index 2 on both sides, giving SAME, DELETE, ADD, SAME, END.
        int bestE = expectedCount;
        int bestG = studentCount;
        // The walk stops once it cannot beat the best pair's sum.
        for (int m = e, o = g; m + o < bestE + bestG; m++, o++) {
            if (o < studentCount) {
                int p = expectedIndex.firstAtOrAfter(student[o], m);
                if (p >= 0 && p + o < bestE + bestG) {
                    bestE = p;
                    bestG = o;
                }
            }
            if (m < expectedCount) {
                int q = studentIndex.firstAtOrAfter(expected[m], o);
                if (q >= 0 && m + q < bestE + bestG) {
                    bestE = m;
                    bestG = q;
                }
            }
        }
        // The lines at e and g differ, so the pair found is never (e, g); at least one of these
        // loops advances, and the outer loop ends.
        for (; e < bestE; e++) {
            script.add(DELETE);
        }
        for (; g < bestG; g++) {
            script.add(ADD);
        }
    }
    for (; e < expectedCount; e++) {
        script.add(DELETE);
    }
    // The flag governs only student lines left once the expected text has run out; those in a
    // mismatch were already added above.
    if (flags & diff::DIFF_SHOW_TRAILING_EXTRA) {
        for (; g < studentCount; g++) {
            script.add(ADD);
        }
    }
    script.add(END);
    return script;
}

// A line as given, before any normalising pass. A pass may give a text one
// more line than it had (a last line of carriage returns masked into a
// blank); that line was empty before.
std::string keptLine(const Lines& kept, int index) {
    return index < kept.size() ? kept[index] : "";
}

std::string range(int first, int last) {
    return first == last ? std::to_string(last)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// Writes the message lines of the hunks, one hunk per run of deletions and
// additions.
class HunkWriter {
public:
    HunkWriter(const Lines& expected, const Lines& student, int flags)
        : _expected(expected), _student(student), _flags(flags) {}

    void apply(int operation) {
        if (operation == DELETE) {
            _mask |= DELETE;
            _passedE++;
        } else if (operation == ADD) {
            _mask |= ADD;
            _passedS++;
        } else {
            if (_mask != 0) {
                writeHunk();
            }
            // An equal pair uses up one line on each side, and the next hunk starts after it. END
            // also lands here, where its extra step no longer matters.
            _hunkE = ++_passedE;
            _hunkS = ++_passedS;
            _mask = 0;
        }
    }

    const std::string& text() const { return _text; }

private:
    void writeHunk() {
        bool several = _passedE != _hunkE + 1;
        std::string expectedRange =
            several ? range(_hunkE + 1, _passedE) : range(_passedE, _passedE);
        // For a pure deletion this range would run backwards, so that header uses _passedS, the
        // last student line before the gap.
        std::string studentRange = range(_hunkS + 1, _passedS);
        std::string header = LINE_FEED + (several ? "Lines " : "Line ");
        // Covers additions that stand before the first expected line, and suppresses their header
        // as well as their lines.
        bool hiddenLeadingExtra =
            _mask == ADD && _passedE == 0 && (_flags & diff::DIFF_HIDE_LEADING_EXTRA);
        if (_mask == DELETE) {
            writeLine(header + expectedRange + " deleted near student line " +
                      std::to_string(_passedS));
        } else if (_mask == (DELETE | ADD) && expectedRange == studentRange) {
            writeLine(header + expectedRange + (several ? " do" : " does") + " not match");
        } else if (_mask == (DELETE | ADD)) {
            writeLine(header + expectedRange + " changed to student line " + studentRange);
        } else if (!hiddenLeadingExtra) {
            writeLine(header + std::to_string(_passedE) + " added at student line " + studentRange);
        }
        if (_mask & DELETE) {
            for (int i = _hunkE; i < _passedE; i++) {
                writeLine("EXPECTED < " + keptLine(_expected, i));
            }
        }
        if (!hiddenLeadingExtra) {
            for (int i = _hunkS; i < _passedS; i++) {
                writeLine("STUDENT  > " + keptLine(_student, i));
            }
        }
    }

    void writeLine(const std::string& line) {
        _text += line;
        _text += LINE_FEED;
    }

    const Lines& _expected;
    const Lines& _student;
    const int _flags;
    // The passed counts are the lines consumed so far. The hunk counts hold their values just
    // after the last equal pair, which makes them the zero-based index of the open hunk's first
    // line.
    int _passedE = 0;
    int _passedS = 0;
    int _hunkE = 0;
    int _hunkS = 0;
    int _mask = 0;
    std::string _text;
};

} // namespace

namespace diff {

std::string diff(std::string expected, std::string student, int flags) {
    Sides sides{std::move(expected), std::move(student), {}, {}};
    sides.split();
    const Lines keptExpected = sides.expected;
    const Lines keptStudent = sides.student;
    normalise(sides, flags);
    if (stringutils::trimR(sides.expectedText) == stringutils::trimR(sides.studentText)) {
        return NO_DIFFS_MESSAGE;
    }
    HunkWriter writer(keptExpected, keptStudent, flags);
    for (int operation : editScript(sides.expected, sides.student, flags)) {
        writer.apply(operation);
    }
    // The texts can differ without any hunk: loose spacing evens out the lines only, and hidden
    // leading or trailing extra lines write nothing.
    if (writer.text().empty()) {
        return NO_DIFFS_MESSAGE;
    }
    return trim(writer.text());
}

bool diffPass(const std::string& expected, const std::string& student, int flags) {
    return isDiffMatch(diff(expected, student, flags));
}

bool isDiffMatch(const std::string& diffResult) {
    // A report begins with a "Line" or "Lines" header, so it cannot equal this message.
    return trim(diffResult) == NO_DIFFS_MESSAGE;
}

} // namespace diff
