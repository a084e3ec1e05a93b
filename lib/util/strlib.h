/*
 * Declares free functions that turn values into text and back and that search, reshape and encode
 * strings, together with inline ASCII tests and a few overloads placed in std. The InPlace
 * functions change the caller's string; their counterparts leave it alone and return a new one. A
 * parsing function reports bad text as an error, whereas the matching check answers with a bool,
 * so a caller with doubtful numbers can ask first.
 */
#pragma once

#include "collections/vector.h"

#include <string>

// Conversions between text and values, searches, case, trimming, padding,
// joining, splitting, replacing, and the HTML and URL codecs.
// Letters, digits and case are ASCII only; every other byte passes through.

std::string boolToString(bool b);
std::string boolToString(int b);
std::string charToString(char c);
// Radixes 8, 10 and 16 are honoured; any other positive radix writes decimal, and one below 1 is
// an error.
std::string integerToString(int n, int radix = 10);
std::string longToString(long n, int radix = 10);
std::string realToString(double d);
std::string doubleToString(double d);
std::string pointerToString(void* p);

char integerToChar(int n);
int charToInteger(char c);

bool stringToBool(const std::string& str);
char stringToChar(const std::string& str);
// Whitespace around the number is ignored, but everything else must belong to it and the value
// must fit the type.
int stringToInteger(const std::string& str, int radix = 10);
long stringToLong(const std::string& str, int radix = 10);
double stringToReal(const std::string& str);
double stringToDouble(const std::string& str);

bool stringIsBool(const std::string& str);
bool stringIsInteger(const std::string& str, int radix = 10);
bool stringIsLong(const std::string& str, int radix = 10);
bool stringIsReal(const std::string& str);
bool stringIsDouble(const std::string& str);

bool startsWith(const std::string& str, char prefix);
bool startsWith(const std::string& str, const std::string& prefix);
bool endsWith(const std::string& str, char suffix);
bool endsWith(const std::string& str, const std::string& suffix);
bool equalsIgnoreCase(const std::string& s1, const std::string& s2);
bool stringContains(const std::string& s, char ch);
bool stringContains(const std::string& s, const std::string& substring);
// Gives -1 when nothing is found and also when startIndex is negative.
int stringIndexOf(const std::string& s, char ch, int startIndex = 0);
int stringIndexOf(const std::string& s, const std::string& substring, int startIndex = 0);
// Here a negative startIndex means a search from the end of the text; otherwise a match may begin
// no later than startIndex.
int stringLastIndexOf(const std::string& s, char ch, int startIndex = -1);
int stringLastIndexOf(const std::string& s, const std::string& substring, int startIndex = -1);

char toLowerCase(char ch);
char toUpperCase(char ch);
std::string toLowerCase(const std::string& str);
std::string toUpperCase(const std::string& str);
void toLowerCaseInPlace(std::string& str);
void toUpperCaseInPlace(std::string& str);

std::string trim(const std::string& str);
std::string trimStart(const std::string& str);
std::string trimEnd(const std::string& str);
void trimInPlace(std::string& str);
void trimStartInPlace(std::string& str);
void trimEndInPlace(std::string& str);

// Text that already has the wanted length or more comes back unchanged.
std::string padLeft(const std::string& str, int length, char fill = ' ');
std::string padRight(const std::string& str, int length, char fill = ' ');

std::string stringJoin(const Vector<std::string>& v, char delimiter);
std::string stringJoin(const Vector<std::string>& v, const std::string& delimiter);

// An empty delimiter matches nowhere: the text comes back as one piece.
Vector<std::string> stringSplit(const std::string& str, char delimiter, int limit = -1);
// limit is the largest number of cuts. Unlike in the replace functions, 0 means none at all, and
// only a negative limit means no bound.
Vector<std::string> stringSplit(const std::string& str, const std::string& delimiter,
                                int limit = -1);

// A limit of 0 or less replaces every occurrence. An empty old text matches
// nowhere, so nothing is replaced.
std::string stringReplace(const std::string& str, char old, char replacement, int limit = -1);
std::string stringReplace(const std::string& str, const std::string& old,
                          const std::string& replacement, int limit = -1);
// Returns how many replacements were made.
int stringReplaceInPlace(std::string& str, char old, char replacement, int limit = -1);
int stringReplaceInPlace(std::string& str, const std::string& old, const std::string& replacement,
                         int limit = -1);

std::string htmlEncode(const std::string& s);
std::string htmlDecode(const std::string& s);
std::string urlEncode(const std::string& str);
// Text holding a malformed escape or a character that should have been escaped is reported as an
// error.
std::string urlDecode(const std::string& str);
void urlEncodeInPlace(std::string& str);
void urlDecodeInPlace(std::string& str);

namespace tolvanelib {

// The ASCII classes that every text function shares; locale-independent.
inline bool isAsciiWhitespace(char ch) {
    // The trim functions use their own list of these six characters, so a change has to be made in
    // both places.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}
inline bool isAsciiDigit(char ch) {
    // Plain comparisons take any char value, negative ones included, whereas the standard isdigit
    // requires an unsigned char value or EOF.
    return ch >= '0' && ch <= '9';
}
inline bool isAsciiUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}
inline bool isAsciiLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}
inline bool isAsciiLetter(char ch) {
    return isAsciiUpper(ch) || isAsciiLower(ch);
}
inline bool isAsciiLetterOrDigit(char ch) {
    return isAsciiLetter(ch) || isAsciiDigit(ch);
}

} // namespace tolvanelib

namespace std {
std::string to_string(bool b);
std::string to_string(char c);
// A non-const object pointer of any type picks this overload over the bool one, because conversion
// to void* ranks above conversion to bool.
std::string to_string(void* p);
bool stob(const std::string& str);
char stoc(const std::string& str);
} // namespace std
