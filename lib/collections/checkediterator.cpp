/*
 * Holds the throwing side of the iterator checks; both functions end in error().
 */
#include "collections/checkediterator.h"

#include "system/error.h"

#include <string>

namespace tolvanelib {
namespace collections {

void collectionError(const char* message) {
    error(message);
}

void modificationError(std::string_view prefix) {
    std::string message(prefix);
    // The separator is added only after a real prefix: "Map" gives "Map: A collection was
    // modified...".
    if (!message.empty()) {
        message += ": ";
    }
    message += "A collection was modified during iteration, which invalidates operation.\n"
               "Do not modify a collection within a for-each loop!";
    error(message);
}

} // namespace collections
} // namespace tolvanelib
