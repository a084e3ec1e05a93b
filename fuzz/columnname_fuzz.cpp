#include "fuzzcheck.h"
#include "graphics/gtable.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <string>

namespace {

// A column name read back as a number: bijective base 26, where A is 1 and Z is 26.
long long numberOf(const std::string& name) {
    long long number = 0;
    for (char letter : name) {
        number = number * 26 + (letter - 'A' + 1);
    }
    return number;
}

bool comesBefore(const std::string& name, const std::string& next) {
    return name.size() < next.size() || (name.size() == next.size() && name < next);
}

} // namespace

// Every column, up to the last int, has a name of one to seven capital letters that reads back
// as that column, and the names follow the columns' order; a negative column has none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int column = input.ConsumeIntegral<int>();
    const std::string name = GTable::toExcelColumnName(column);
    if (column < 0) {
        fuzzCheck(name.empty(), "a negative column has no name");
        return 0;
    }
    fuzzCheck(!name.empty() && name.size() <= 7, "a name has one to seven letters");
    fuzzCheck(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos,
              "a name has capital letters only");
    fuzzCheck(numberOf(name) == column + 1LL, "a name reads back as its column");
    if (column < INT_MAX) {
        fuzzCheck(comesBefore(name, GTable::toExcelColumnName(column + 1)),
                  "names follow the columns' order");
    }
    return 0;
}
