/*
 * Words the error for an index outside its valid range and raises it.
 */
#include "collections/vector.h"

#include "system/error.h"

#include <string>

namespace tolvanelib {
namespace collections {

void vectorIndexError(int index, int min, int max, bool isEmpty, const char* operation) {
    std::string message = std::string("Vector::") + operation + ": index of " +
                          std::to_string(index) + " is outside of valid range ";
    if (isEmpty) {
        message += " (empty vector)";
    } else {
        message += "[";
        // For a non-empty vector, bounds 0 and 2 give [0..2], and equal bounds 0 and 0 give [0];
        // if min is above max the brackets stay empty.
        if (min < max) {
            message += std::to_string(min) + ".." + std::to_string(max);
        } else if (min == max) {
            message += std::to_string(min);
        }
        message += "]";
    }
    error(message);
}

} // namespace collections
} // namespace tolvanelib
