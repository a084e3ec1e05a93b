/*
 * Converts values to text and back, and searches, trims, splits, replaces and encodes strings.
 * Number parsing runs through one template that trims the text, reads it in the classic locale and
 * insists that nothing is left over; the checks and the conversions for numbers share it, so they
 * accept the same texts. Input that cannot be converted is reported through error, while a search
 * that finds nothing answers -1. The copying forms of case, trim and replace run the in-place form
 * on a copy; the URL codec does the reverse. Nothing is remembered between calls.
 */
#include "util/strlib.h"

#include "system/error.h"

#include <locale>
#include <sstream>

using tolvanelib::isAsciiDigit;
using tolvanelib::isAsciiLetterOrDigit;
using tolvanelib::isAsciiLower;
using tolvanelib::isAsciiUpper;
using tolvanelib::isAsciiWhitespace;

namespace {

// Must hold the same six characters as isAsciiWhitespace in the header, or trimming and
// classification would disagree.
const char* const WHITESPACE = " \t\n\v\f\r";
// Indexed by a value from 0 to 15, so the order of the digits matters.
const char* const HEX_DIGITS = "0123456789ABCDEF";

int positionOrNotFound(std::string::size_type pos) {
    // npos is the largest value of its unsigned type, so it is tested before the narrowing to int.
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// The byte's value as the messages print it: signed, whatever char is here.
std::string signedCode(char ch) {
    // For example, byte 0xE9 gives -23 even where plain char is unsigned.
    return std::to_string(static_cast<int>(static_cast<signed char>(ch)));
}

// Only 8, 10 and 16 name a base; any other radix leaves the base to the text
// (as a source literal) on input and writes decimal on output.
void setBase(std::ios_base& stream, int radix) {
    if (radix == 8) {
        // The basefield mask clears the other base flags first, so exactly one base is in force
        // afterwards.
        stream.setf(std::ios_base::oct, std::ios_base::basefield);
    } else if (radix == 10) {
        stream.setf(std::ios_base::dec, std::ios_base::basefield);
    } else if (radix == 16) {
        stream.setf(std::ios_base::hex, std::ios_base::basefield);
    } else {
        // With no base flag set, input such as "0x1F" reads as 31 and "017" as 15.
        stream.unsetf(std::ios_base::basefield);
    }
}

// A read succeeded and left nothing behind it. A word read such as "true"
// may stop at the end without noticing it, so look once more.
bool readToEnd(std::istream& in) {
    // fail has to be asked first: peeking at a stream that has already reached its end sets the
    // fail bit itself.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// Reads the trimmed text as one T; succeeds only when the read used all of it.
template <typename T>
bool readWhole(const std::string& text, int radix, T& value) {
    // Trailing blanks would otherwise be left behind and count as unread text. " 42 " passes,
    // while "42x", "4 2" and an empty text fail.
    std::istringstream in(trim(text));
    // Keeps the global locale out of the parse, so "1,000" stops at the comma and is rejected
    // whatever the program's locale is.
    in.imbue(std::locale::classic());
    setBase(in, radix);
    in >> value;
    return readToEnd(in);
}

// Unsigned has to be the unsigned type of the same width as Signed, because the octal and
// hexadecimal forms show its bits. With a 32-bit int, -1 in radix 16 gives "ffffffff"; digits are
// lower case and carry no prefix.
template <typename Signed, typename Unsigned>
std::string numberToString(Signed n, int radix) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    setBase(out, radix);
    if (radix == 8 || radix == 16) {
        // Negative values are written as their two's-complement bit pattern.
        out << static_cast<Unsigned>(n);
    } else {
        out << n;
    }
    return out.str();
}

// Turns away only radixes below 1. A radix such as 2 passes and takes the fallback in setBase.
void checkRadix(int radix, const char* function) {
    if (radix < 1) {
        error(std::string(function) + ": Illegal radix: " + std::to_string(radix));
    }
}

// Gives 0 to 15, or -1 for a character that is no hex digit, so that a failure cannot be mistaken
// for the digit 0. For 'b' the result is 98 - 97 + 10 = 11.
int hexValue(char ch) {
    if (isAsciiDigit(ch)) {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

// Lets the in-place functions hold the only implementation: the change is made to a copy, and the
// caller's string stays as it was.
std::string changedCopy(const std::string& str, void (*change)(std::string&)) {
    std::string result = str;
    change(result);
    return result;
}

// Used by both directions of the URL codec, so a character added here is written raw and also
// accepted raw. '+' and '%' must stay out, since they stand for a space and for the start of an
// escape.
bool isUrlSafe(char ch) {
    return isAsciiLetterOrDigit(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~' ||
           ch == '*';
}

} // namespace

std::string boolToString(bool b) {
    return b ? "true" : "false";
}

std::string boolToString(int b) {
    // The comparison yields a bool, which selects the other overload; passing b itself would call
    // this function again without end.
    return boolToString(b != 0);
}

std::string charToString(char c) {
    return std::string(1, c);
}

std::string integerToString(int n, int radix) {
    checkRadix(radix, "integerToString");
    return numberToString<int, unsigned int>(n, radix);
}

std::string longToString(long n, int radix) {
    checkRadix(radix, "longToString");
    return numberToString<long, unsigned long>(n, radix);
}

// Uses the stream's default precision of six significant digits, so 3.14159265 gives "3.14159".
// The uppercase flag affects the exponent: 1e20 gives "1E+20".
std::string realToString(double d) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::uppercase << d;
    return out.str();
}

std::string doubleToString(double d) {
    return realToString(d);
}

std::string pointerToString(void* p) {
    // What a stream prints for a null pointer depends on the implementation, so null gets a fixed
    // text here.
    if (p == nullptr) {
        return "nullptr";
    }
    std::ostringstream out;
    out << p;
    return out.str();
}

char integerToChar(int n) {
    if (n < 0 || n > 9) {
        error("integerToChar: number must be between 0-9: " + std::to_string(n));
    }
    // The decimal digits have consecutive codes, so adding 7 to '0' gives '7'.
    return static_cast<char>('0' + n);
}

int charToInteger(char c) {
    if (!isAsciiDigit(c)) {
        error("charToInteger: character is not numeric: '" + charToString(c) + "' (ASCII value " +
              signedCode(c) + ")");
    }
    return c - '0';
}

bool stringToBool(const std::string& str) {
    if (str == "true" || str == "1") {
        return true;
    }
    if (str == "false" || str == "0") {
        return false;
    }
    // Reached by texts that differ from the four exact forms above. With boolalpha only the words
    // are read, so " true " is accepted here but " 1 " is reported as illegal.
    std::istringstream in(trim(str));
    in.imbue(std::locale::classic());
    bool value = false;
    in >> std::boolalpha >> value;
    if (!readToEnd(in)) {
        error("stringToBool: Illegal bool format (" + str + ")");
    }
    return value;
}

char stringToChar(const std::string& str) {
    // Trimming comes before the length check: " a " gives 'a', while a lone space shrinks to
    // nothing and is reported.
    std::string trimmed = trim(str);
    if (trimmed.length() != 1) {
        error("stringToChar: string must contain exactly 1 non-whitespace character");
    }
    return trimmed[0];
}

int stringToInteger(const std::string& str, int radix) {
    checkRadix(radix, "stringToInteger");
    int value = 0;
    // A number too large for int fails the read as well, so "3000000000" is reported where int has
    // 32 bits.
    if (!readWhole(str, radix, value)) {
        error("stringToInteger: Illegal integer format: \"" + str + "\"");
    }
    return value;
}

long stringToLong(const std::string& str, int radix) {
    checkRadix(radix, "stringToLong");
    long value = 0;
    if (!readWhole(str, radix, value)) {
        error("stringToLong: Illegal long format \"" + str + "\"");
    }
    return value;
}

double stringToReal(const std::string& str) {
    double value = 0;
    // The radix only fills the parameter; reading a floating-point value ignores the base flags.
    // Exponents are understood, so "1e3" gives 1000.
    if (!readWhole(str, 10, value)) {
        error("stringToReal: Illegal floating-point format (" + str + ")");
    }
    return value;
}

double stringToDouble(const std::string& str) {
    return stringToReal(str);
}

// Matches the two words exactly, without trimming. "1" and "0", which stringToBool converts,
// answer false here.
bool stringIsBool(const std::string& str) {
    return str == "true" || str == "false";
}

// Unsuitable text merely answers false, but a radix below 1 is still reported as an error.
bool stringIsInteger(const std::string& str, int radix) {
    checkRadix(radix, "stringIsInteger");
    int value = 0;
    return readWhole(str, radix, value);
}

bool stringIsLong(const std::string& str, int radix) {
    checkRadix(radix, "stringIsLong");
    long value = 0;
    return readWhole(str, radix, value);
}

bool stringIsReal(const std::string& str) {
    double value = 0;
    return readWhole(str, 10, value);
}

bool stringIsDouble(const std::string& str) {
    return stringIsReal(str);
}

bool startsWith(const std::string& str, char prefix) {
    // front may not be called on an empty string, so emptiness is tested first.
    return !str.empty() && str.front() == prefix;
}

bool startsWith(const std::string& str, const std::string& prefix) {
    return str.length() >= prefix.length() && str.compare(0, prefix.length(), prefix) == 0;
}

bool endsWith(const std::string& str, char suffix) {
    return !str.empty() && str.back() == suffix;
}

bool endsWith(const std::string& str, const std::string& suffix) {
    // The length test must come first: the lengths are unsigned, and 2 - 3 would wrap to a huge
    // position. An empty suffix matches every string.
    return str.length() >= suffix.length() &&
           str.compare(str.length() - suffix.length(), suffix.length(), suffix) == 0;
}

bool equalsIgnoreCase(const std::string& s1, const std::string& s2) {
    // ASCII folding maps one byte to one byte, so texts of different length cannot match.
    if (s1.length() != s2.length()) {
        return false;
    }
    for (std::string::size_type i = 0; i < s1.length(); i++) {
        if (toLowerCase(s1[i]) != toLowerCase(s2[i])) {
            return false;
        }
    }
    return true;
}

bool stringContains(const std::string& s, char ch) {
    return s.find(ch) != std::string::npos;
}

bool stringContains(const std::string& s, const std::string& substring) {
    return s.find(substring) != std::string::npos;
}

int stringIndexOf(const std::string& s, char ch, int startIndex) {
    // A negative start would turn into a huge unsigned position, so it is answered directly. A
    // start beyond the end finds nothing and gives -1 as well.
    return startIndex < 0 ? -1 : positionOrNotFound(s.find(ch, startIndex));
}

int stringIndexOf(const std::string& s, const std::string& substring, int startIndex) {
    return startIndex < 0 ? -1 : positionOrNotFound(s.find(substring, startIndex));
}

int stringLastIndexOf(const std::string& s, char ch, int startIndex) {
    // startIndex is the last position where a match may begin, and a negative one means the whole
    // text. In "abcabc", searching for 'c' from 4 gives 2.
    return positionOrNotFound(s.rfind(ch, startIndex < 0 ? std::string::npos : startIndex));
}

int stringLastIndexOf(const std::string& s, const std::string& substring, int startIndex) {
    return positionOrNotFound(s.rfind(substring, startIndex < 0 ? std::string::npos : startIndex));
}

char toLowerCase(char ch) {
    // Bytes outside A to Z are returned unchanged, so multi-byte UTF-8 text is not damaged.
    return isAsciiUpper(ch) ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char toUpperCase(char ch) {
    return isAsciiLower(ch) ? static_cast<char>(ch - 'a' + 'A') : ch;
}

std::string toLowerCase(const std::string& str) {
    return changedCopy(str, toLowerCaseInPlace);
}

std::string toUpperCase(const std::string& str) {
    return changedCopy(str, toUpperCaseInPlace);
}

void toLowerCaseInPlace(std::string& str) {
    for (char& ch : str) {
        ch = toLowerCase(ch);
    }
}

void toUpperCaseInPlace(std::string& str) {
    for (char& ch : str) {
        ch = toUpperCase(ch);
    }
}

std::string trim(const std::string& str) {
    return changedCopy(str, trimInPlace);
}

std::string trimStart(const std::string& str) {
    return changedCopy(str, trimStartInPlace);
}

std::string trimEnd(const std::string& str) {
    return changedCopy(str, trimEndInPlace);
}

void trimInPlace(std::string& str) {
    // Either order gives the same text; cutting the end first leaves fewer characters for the
    // front erase to move.
    trimEndInPlace(str);
    trimStartInPlace(str);
}

void trimStartInPlace(std::string& str) {
    // In blank text the search gives npos, and erasing npos characters from 0 empties the string,
    // so no special case is needed.
    str.erase(0, str.find_first_not_of(WHITESPACE));
}

void trimEndInPlace(std::string& str) {
    std::string::size_type last = str.find_last_not_of(WHITESPACE);
    // Without a character to keep, erasing starts at 0. For "ab  " the last kept index is 1, so
    // the cut is made at 2.
    str.erase(last == std::string::npos ? 0 : last + 1);
}

std::string padLeft(const std::string& str, int length, char fill) {
    // The cast keeps the subtraction signed: text longer than length gives a negative count and is
    // returned whole, never shortened.
    int missing = length - static_cast<int>(str.length());
    return missing > 0 ? std::string(missing, fill) + str : str;
}

std::string padRight(const std::string& str, int length, char fill) {
    int missing = length - static_cast<int>(str.length());
    return missing > 0 ? str + std::string(missing, fill) : str;
}

std::string stringJoin(const Vector<std::string>& v, char delimiter) {
    return stringJoin(v, charToString(delimiter));
}

std::string stringJoin(const Vector<std::string>& v, const std::string& delimiter) {
    std::string result;
    // Testing whether result is empty would not do: the pieces "" and "a" have to join to ",a",
    // although result is still empty after the first one.
    bool first = true;
    for (const std::string& piece : v) {
        if (!first) {
            result += delimiter;
        }
        result += piece;
        first = false;
    }
    return result;
}

Vector<std::string> stringSplit(const std::string& str, char delimiter, int limit) {
    return stringSplit(str, charToString(delimiter), limit);
}

Vector<std::string> stringSplit(const std::string& str, const std::string& delimiter, int limit) {
    Vector<std::string> result;
    std::string::size_type pos = 0;
    // limit counts cuts, not pieces: "a,b,c" with limit 1 gives "a" and "b,c". Zero makes no cut,
    // and a negative limit sets no bound.
    for (int splits = 0; !delimiter.empty() && (limit < 0 || splits < limit); splits++) {
        std::string::size_type found = str.find(delimiter, pos);
        if (found == std::string::npos) {
            break;
        }
        result.add(str.substr(pos, found - pos));
        pos = found + delimiter.length();
    }
    // An empty remainder is not added, so "a," gives one piece and an empty text gives none. Empty
    // pieces before a delimiter are kept: ",a" gives "" and "a".
    if (pos < str.length()) {
        result.add(str.substr(pos));
    }
    return result;
}

std::string stringReplace(const std::string& str, char old, char replacement, int limit) {
    std::string result = str;
    stringReplaceInPlace(result, old, replacement, limit);
    return result;
}

std::string stringReplace(const std::string& str, const std::string& old,
                          const std::string& replacement, int limit) {
    std::string result = str;
    stringReplaceInPlace(result, old, replacement, limit);
    return result;
}

int stringReplaceInPlace(std::string& str, char old, char replacement, int limit) {
    int count = 0;
    for (char& ch : str) {
        if (limit > 0 && count >= limit) {
            break;
        }
        // A match counts even when old and replacement are the same character.
        if (ch == old) {
            ch = replacement;
            count++;
        }
    }
    return count;
}

int stringReplaceInPlace(std::string& str, const std::string& old, const std::string& replacement,
                         int limit) {
    // An empty text is found at every position and would never move pos forward, so without a
    // limit the loop would not end.
    if (old.empty()) {
        return 0;
    }
    // Built in one pass; searching resumes after the replaced text, so
    // inserted text is never searched again.
    std::string result;
    std::string::size_type pos = 0;
    int count = 0;
    // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and a count of 1.
    while (limit <= 0 || count < limit) {
        std::string::size_type found = str.find(old, pos);
        if (found == std::string::npos) {
            break;
        }
        result.append(str, pos, found - pos);
        result += replacement;
        pos = found + old.length();
        count++;
    }
    // str stays unchanged until here because the positions refer to it. Without a match result is
    // still empty, so str must not be overwritten.
    if (count > 0) {
        result.append(str, pos, std::string::npos);
        str = std::move(result);
    }
    return count;
}

std::string htmlEncode(const std::string& s) {
    std::string result;
    result.reserve(s.length());
    // Each input character is looked at once, so the '&' of an inserted entity is not encoded
    // again: "a<b" becomes "a&lt;b".
    for (char ch : s) {
        switch (ch) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += ch;
        }
    }
    return result;
}

// One left-to-right pass gives what replacing each entity in turn would give:
// the entities cannot overlap and no replacement forms a new one, so
// "&amp;lt;" is decoded once, to "&lt;".
std::string htmlDecode(const std::string& s) {
    // These are the four entities htmlEncode writes; any other, such as "&#39;", is copied as it
    // stands.
    static const struct {
        const char* entity;
        char ch;
    } ENTITIES[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string result;
    result.reserve(s.length());
    for (std::string::size_type i = 0; i < s.length();) {
        bool decoded = false;
        if (s[i] == '&') {
            for (const auto& entry : ENTITIES) {
                std::string::size_type length = std::char_traits<char>::length(entry.entity);
                // compare shortens the range at the end of the text, so a cut-off "&am" is simply
                // unequal and its '&' is copied below.
                if (s.compare(i, length, entry.entity) == 0) {
                    result += entry.ch;
                    i += length;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) {
            result += s[i++];
        }
    }
    return result;
}

// Works on bytes, so a UTF-8 character of two bytes becomes two escapes. "a/b c" gives "a%2Fb+c".
std::string urlEncode(const std::string& str) {
    std::string result;
    result.reserve(str.length());
    for (char ch : str) {
        if (isUrlSafe(ch)) {
            result += ch;
        } else if (ch == ' ') {
            result += '+';
        } else {
            // The shift below needs an unsigned value; a negative char would index before the
            // digit table. Byte 0xE9 splits into 14 and 9 and gives "%E9".
            unsigned char byte = static_cast<unsigned char>(ch);
            result += '%';
            result += HEX_DIGITS[byte >> 4];
            result += HEX_DIGITS[byte & 0x0F];
        }
    }
    return result;
}

// Accepts what urlEncode writes, and lower-case hex digits too. Other raw characters, such as '/',
// are reported instead of copied.
std::string urlDecode(const std::string& str) {
    std::string result;
    result.reserve(str.length());
    for (std::string::size_type i = 0; i < str.length(); i++) {
        char ch = str[i];
        if (isUrlSafe(ch)) {
            result += ch;
        } else if (ch == '+') {
            result += ' ';
        } else if (ch == '%') {
            // The bounds checks make an escape cut off by the end of the text, such as "%4", fail
            // like one with wrong digits.
            int high = i + 1 < str.length() ? hexValue(str[i + 1]) : -1;
            int low = i + 2 < str.length() ? hexValue(str[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error("urlDecode: Invalid percent-encoding");
            }
            result += static_cast<char>(high * 16 + low);
            // Skips the two digits just used; the loop's own step passes the last of them. "%41"
            // gives 4 * 16 + 1 = 65, which is 'A'.
            i += 2;
        } else {
            error("urlDecode: Unexpected character in string: " + signedCode(ch) + " (" +
                  charToString(ch) + ")");
        }
    }
    return result;
}

void urlEncodeInPlace(std::string& str) {
    str = urlEncode(str);
}

void urlDecodeInPlace(std::string& str) {
    str = urlDecode(str);
}

namespace std {

std::string to_string(bool b) {
    return boolToString(b);
}

// Without this overload a char would be promoted to int, and 'A' would print as "65" instead of
// "A".
std::string to_string(char c) {
    return charToString(c);
}

std::string to_string(void* p) {
    return pointerToString(p);
}

// Follows stringToBool, so "1" and "0" are accepted besides the two words.
bool stob(const std::string& str) {
    return stringToBool(str);
}

char stoc(const std::string& str) {
    return stringToChar(str);
}

} // namespace std
