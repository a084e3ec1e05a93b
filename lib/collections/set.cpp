/*
 * Raises the error for asking an empty set for its first member.
 */
#include "collections/set.h"

#include "system/error.h"

namespace tolvanelib {
namespace collections {

void setEmptyError(const std::string& name) {
    error(name + "::first: set is empty");
}

} // namespace collections
} // namespace tolvanelib
