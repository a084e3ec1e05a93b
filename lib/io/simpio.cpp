/*
 * Asks for typed values on the console, one whole line at a time. The typed readers share one
 * loop: each hands it default texts and a judge that tests a line and converts it, and the loop
 * complains and asks again until the judge accepts. The range readers wrap a typed reader in a
 * second loop that checks the bounds. Plain line reading takes any line, even an empty one.
 * Prompts go to standard output and complaints to standard error.
 */
#include "io/simpio.h"

#include "system/error.h"
#include "util/strlib.h"

#include <cctype>

namespace {

// A local static is built on first use, so the text is ready even when another file's static
// initialization asks for input.
const std::string& s_GETINTEGER_DEFAULT_PROMPT() {
    static const std::string text = "Enter an integer: ";
    return text;
}

const std::string& s_GETINTEGER_DEFAULT_REPROMPT() {
    static const std::string text = "Illegal integer format. Try again.";
    return text;
}

const std::string& s_GETREAL_DEFAULT_PROMPT() {
    static const std::string text = "Enter a number: ";
    return text;
}

const std::string& s_GETREAL_DEFAULT_REPROMPT() {
    static const std::string text = "Illegal numeric format. Try again.";
    return text;
}

const std::string& s_GETCHAR_DEFAULT_PROMPT() {
    static const std::string text = "Enter a character: ";
    return text;
}

const std::string& s_GETCHAR_DEFAULT_REPROMPT() {
    static const std::string text = "You must type a single character. Try again.";
    return text;
}

const std::string& s_GETYESORNO_DEFAULT_PROMPT() {
    static const std::string text = "Try again: ";
    return text;
}

const std::string& s_GETYESORNO_DEFAULT_REPROMPT() {
    static const std::string text = "Please type a word that starts with 'Y' or 'N'.";
    return text;
}

// The texts are held by reference and must outlive the object, as the function-local statics do.
struct Asking {
    const std::string& defaultPrompt;
    const std::string& defaultReprompt;
    const char* endOfInput;
};

// Flushing first puts pending output ahead of the complaint, which goes to another stream.
void complain(const std::string& message) {
    std::cout.flush();
    std::cerr << message << std::endl;
}

// Prompts and reads lines until judge accepts one. An empty prompt shows
// nothing at first and the default prompt after a rejected line.
template <typename T, typename Judge>
T askUntilAccepted(const std::string& prompt, const std::string& reprompt, const Asking& asking,
                   Judge judge) {
    std::string shown = prompt;
    appendSpace(shown);
    const std::string& complaint = reprompt.empty() ? asking.defaultReprompt : reprompt;
    while (true) {
        // The prompt has no line end, but std::cin is tied to std::cout by default, so reading
        // flushes it.
        std::cout << shown;
        std::string line;
        if (!std::getline(std::cin, line)) {
            error(asking.endOfInput);
        }
        T value{};
        if (judge(line, value)) {
            return value;
        }
        complain(complaint);
        // With an empty prompt, getInteger shows nothing at first; after "abc" it complains and
        // then shows "Enter an integer: ". A prompt of "Age?" is shown as "Age? " every round.
        if (shown.empty()) {
            shown = asking.defaultPrompt;
        }
    }
}

// Both bounds are accepted: with 1 and 10, 10 is returned and 11 asked again. min must not exceed
// max, or no value could end the loop. The empty reprompt is passed explicitly because default
// arguments do not apply through a function pointer; it selects the reader's default complaint.
template <typename T, typename Read>
T askBetween(const std::string& prompt, T min, T max, Read read) {
    while (true) {
        T value = read(prompt, "");
        if (min <= value && value <= max) {
            return value;
        }
        std::cout.flush();
        std::cerr << "Please type a value between " << min << " and " << max << "." << std::endl;
    }
}

} // namespace

void appendSpace(std::string& prompt) {
    // std::isspace is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the cast.
    if (!prompt.empty() && !std::isspace(static_cast<unsigned char>(prompt.back()))) {
        prompt += ' ';
    }
}

std::string getLine(const std::string& prompt) {
    std::string line;
    getLine(prompt, line);
    return line;
}

void getLine(const std::string& prompt, std::string& out) {
    std::string shown = prompt;
    appendSpace(shown);
    std::cout << shown;
    getLine(std::cin, out);
}

void getLine(std::istream& input, std::string& out) {
    // Reading into a local leaves out unchanged when the input has ended.
    std::string line;
    if (!std::getline(input, line)) {
        error("getLine: End of input reached while waiting for line.");
    }
    out = line;
}

int getInteger(const std::string& prompt, const std::string& reprompt) {
    static const Asking asking{s_GETINTEGER_DEFAULT_PROMPT(), s_GETINTEGER_DEFAULT_REPROMPT(),
                               "getInteger: End of input reached while waiting for integer value."};
    return askUntilAccepted<int>(prompt, reprompt, asking, [](const std::string& line, int& value) {
        // The line is tested before it is converted, so malformed text leads to another prompt
        // rather than reaching the conversion.
        if (!stringIsInteger(line, 10)) {
            return false;
        }
        value = stringToInteger(line, 10);
        return true;
    });
}

double getReal(const std::string& prompt, const std::string& reprompt) {
    static const Asking asking{s_GETREAL_DEFAULT_PROMPT(), s_GETREAL_DEFAULT_REPROMPT(),
                               "getReal: End of input reached while waiting for real value."};
    return askUntilAccepted<double>(prompt, reprompt, asking,
                                    [](const std::string& line, double& value) {
                                        if (!stringIsReal(line)) {
                                            return false;
                                        }
                                        value = stringToReal(line);
                                        return true;
                                    });
}

double getDouble(const std::string& prompt, const std::string& reprompt) {
    return getReal(prompt, reprompt);
}

char getChar(const std::string& prompt, const std::string& reprompt) {
    static const Asking asking{s_GETCHAR_DEFAULT_PROMPT(), s_GETCHAR_DEFAULT_REPROMPT(),
                               "getChar: End of input reached while waiting for character value."};
    return askUntilAccepted<char>(prompt, reprompt, asking,
                                  [](const std::string& line, char& value) {
                                      // The zero only fills value for an empty line, which the
                                      // length test rejects. Blanks are not trimmed: a single
                                      // space is accepted, while "a " is refused.
                                      value = line.empty() ? '\0' : line[0];
                                      return line.length() == 1;
                                  });
}

bool getYesOrNo(const std::string& prompt, const std::string& reprompt,
                const std::string& defaultValue) {
    static const Asking asking{s_GETYESORNO_DEFAULT_PROMPT(), s_GETYESORNO_DEFAULT_REPROMPT(),
                               "getYesOrNo: End of input reached while waiting for yes/no value."};
    return askUntilAccepted<bool>(
        prompt, reprompt, asking, [&defaultValue](const std::string& line, bool& value) {
            // Only the first character counts, in either case: "Yes" gives true and "nope" false.
            // An empty line with an empty defaultValue yields the zero character and is asked
            // again.
            const std::string& answer = line.empty() ? defaultValue : line;
            char first = answer.empty() ? '\0' : toLowerCase(answer[0]);
            value = first == 'y';
            return first == 'y' || first == 'n';
        });
}

int getIntegerBetween(const std::string& prompt, int min, int max) {
    return askBetween(prompt, min, max, getInteger);
}

double getRealBetween(const std::string& prompt, double min, double max) {
    return askBetween(prompt, min, max, getReal);
}

double getDoubleBetween(const std::string& prompt, double min, double max) {
    return getRealBetween(prompt, min, max);
}
