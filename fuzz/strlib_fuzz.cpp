/*
 * Turns the fuzzer's bytes into a radix, three numbers and a text, and feeds them to the string
 * conversions. From radix 1 up, the integer parsers are held to their stringIs tests; below that
 * they may succeed or raise ErrorException. The default-radix conversions and the encoders must
 * give back their input.
 */
#include "fuzzcheck.h"
#include "system/error.h"
#include "util/strlib.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// A parse either succeeds or raises the library's error, exactly when the matching test says no.
template <typename Parse>
void checkParse(bool accepted, Parse parse, const char* property) {
    try {
        parse();
        fuzzCheck(accepted, property);
    } catch (const ErrorException&) {
        fuzzCheck(!accepted, property);
    }
}

// Swallows only ErrorException; another exception type still escapes and fails the run.
template <typename Call>
void allowError(Call call) {
    try {
        call();
    } catch (const ErrorException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    int radix = input.ConsumeIntegralInRange<int>(-2, 40);
    int n = input.ConsumeIntegral<int>();
    long l = input.ConsumeIntegral<long>();
    double d = input.ConsumeFloatingPoint<double>();
    std::string text = input.ConsumeRemainingBytesAsString();

    // Radixes up to 40 arrive here, past the 36 that digits and letters can name, so test and
    // parser must agree there too.
    if (radix >= 1) {
        checkParse(
            stringIsInteger(text, radix), [&] { stringToInteger(text, radix); },
            "stringIsInteger agrees with stringToInteger");
        checkParse(
            stringIsLong(text, radix), [&] { stringToLong(text, radix); },
            "stringIsLong agrees with stringToLong");
        allowError([&] { integerToString(n, radix); });
        allowError([&] { longToString(l, radix); });
    } else {
        allowError([&] { stringToInteger(text, radix); });
        allowError([&] { integerToString(n, radix); });
    }
    checkParse(
        stringIsReal(text), [&] { stringToReal(text); }, "stringIsReal agrees with stringToReal");
    allowError([&] { stringToBool(text); });
    allowError([&] { stringToChar(text); });
    allowError([&] { urlDecode(text); });
    realToString(d);
    htmlDecode(text);

    // Outside allowError, so an error fails the run as well: -2147483648 must print and parse back
    // unchanged.
    fuzzCheck(stringToInteger(integerToString(n)) == n, "decimal int round trip");
    fuzzCheck(stringToLong(longToString(l)) == l, "decimal long round trip");
    fuzzCheck(urlDecode(urlEncode(text)) == text, "URL round trip");
    fuzzCheck(htmlDecode(htmlEncode(text)) == text, "HTML round trip");
    return 0;
}
