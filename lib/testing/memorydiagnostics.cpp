/*
 * Keeps two tables: readable names of registered types, and a running count per type of creations
 * minus destructions. typesWithErrors joins them, so an unregistered type is counted but not
 * reported.
 */
#include "testing/memorydiagnostics.h"

#include "system/error.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace {

const int SENTINEL = 137;

// Built at first use, because registerSentinel is meant to run from static initialisers, whose
// order across source files is not fixed.
std::unordered_map<std::string, std::type_index>& lookupTable() {
    static std::unordered_map<std::string, std::type_index> table;
    return table;
}

std::unordered_map<std::type_index, int>& allocationTable() {
    static std::unordered_map<std::type_index, int> table;
    return table;
}

} // namespace

namespace MemoryDiagnostics {

int registerSentinel(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must go back through free, not delete.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) {
        error("Internal error: Couldn't demangle name?");
    }
    lookupTable().emplace(name.get(), std::type_index(type));
    return SENTINEL;
}

void recordNew(const std::type_info& type) {
    // A type not seen yet starts at 0 through operator[].
    allocationTable()[std::type_index(type)]++;
}

void recordDelete(const std::type_info& type) {
    allocationTable()[std::type_index(type)]--;
}

void clear() {
    allocationTable().clear();
}

std::map<std::string, int> typesWithErrors() {
    std::map<std::string, int> result;
    for (const auto& [name, type] : lookupTable()) {
        int count = allocationTable()[type];
        if (count != 0) {
            result[name] = count;
        }
    }
    return result;
}

} // namespace MemoryDiagnostics
