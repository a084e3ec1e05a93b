/*
 * Builds the readable forms of values for test reports. Both quotedVersionOf overloads share
 * quoted, and the debugFriendlyString overloads for texts go through them.
 */
#include "testing/textutils.h"

namespace {

const unsigned char FIRST_VISIBLE = 0x21;
const unsigned char LAST_VISIBLE = 0x7E;

std::string quoted(const std::string& text, char quote) {
    static const char HEX_DIGITS[] = "0123456789abcdef";
    std::string result(1, quote);
    for (char ch : text) {
        // Unsigned, so that the byte 0xE9 gives the digits e and 9; a negative char would index
        // outside HEX_DIGITS.
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\'' || ch == '\\') {
            result += '\\';
            result += ch;
        } else if (ch == ' ' || (byte >= FIRST_VISIBLE && byte <= LAST_VISIBLE)) {
            result += ch;
        } else {
            result += "\\x";
            result += HEX_DIGITS[byte >> 4];
            result += HEX_DIGITS[byte & 0x0F];
        }
    }
    return result + quote;
}

} // namespace

std::string quotedVersionOf(const std::string& text) {
    return quoted(text, '"');
}

std::string quotedVersionOf(char c) {
    return quoted(std::string(1, c), '\'');
}

std::string addCommasTo(int n) {
    const std::string decimal = std::to_string(n);
    const int length = static_cast<int>(decimal.length());
    std::string result;
    for (int fromRight = 0; fromRight < length; fromRight++) {
        result.insert(0, 1, decimal[length - 1 - fromRight]);
        int left = length - 2 - fromRight;
        // A comma needs a further digit on its left. For "123" left is -1, and for "-123" it lands
        // on the sign, so neither gets one; "-1234" becomes "-1,234".
        if (fromRight % 3 == 2 && left >= 0 && decimal[left] != '-') {
            result.insert(0, 1, ',');
        }
    }
    return result;
}

std::string abbreviate(const std::string& text, unsigned long limit) {
    if (text.length() < limit) {
        return text;
    }
    return text.substr(0, limit) + " ...";
}

std::string debugFriendlyString(const std::string& value) {
    return quotedVersionOf(value);
}

std::string debugFriendlyString(const char* value) {
    return quotedVersionOf(std::string(value));
}
