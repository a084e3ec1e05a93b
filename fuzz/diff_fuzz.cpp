/*
 * Compares two arbitrary texts under random flags, checking that diffPass and diff reach the same
 * verdict and that a text never differs from itself.
 */
#include "fuzzcheck.h"
#include "util/diff.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // 0x7ff is 2047, so any combination of the eleven low flag bits can come up.
    int flags = input.ConsumeIntegralInRange<int>(0, 0x7ff);
    std::string expected = input.ConsumeRandomLengthString();
    std::string student = input.ConsumeRemainingBytesAsString();

    std::string result = diff::diff(expected, student, flags);
    fuzzCheck(diff::diffPass(expected, student, flags) == diff::isDiffMatch(result),
              "diffPass agrees with the diff");
    fuzzCheck(diff::diff(student, student, flags) == diff::NO_DIFFS_MESSAGE,
              "a text has no differences from itself");
    return 0;
}
