#include "collections/map.h"

#include "system/error.h"

namespace tolvanelib {
namespace collections {

void mapEmptyError() {
    error("Map::firstKey: map is empty");
}

} // namespace collections
} // namespace tolvanelib
