#include "fuzzcheck.h"
#include "system/error.h"
#include "util/regexpr.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <regex>
#include <string>

// Any pattern on any text: an answer, the standard error for a bad pattern, or the library's
// error for a match past its limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string pattern = input.ConsumeRandomLengthString();
    std::string replacement = input.ConsumeRandomLengthString();
    std::string text = input.ConsumeRemainingBytesAsString();
    try {
        bool found = regexMatch(text, pattern);
        int count = regexMatchCount(text, pattern);
        fuzzCheck(found == (count > 0), "regexMatch agrees with regexMatchCount");
        std::string lines;
        fuzzCheck(regexMatchCountWithLines(text, pattern, lines) == count,
                  "regexMatchCountWithLines counts the same matches");
        fuzzCheck(regexReplace(text, pattern, "$&") == text, "replacing matches by themselves");
        regexReplace(text, pattern, replacement, 1);
        regexReplace(text, pattern, replacement, 0);
    } catch (const std::regex_error&) {
    } catch (const ErrorException&) {
    }
    return 0;
}
