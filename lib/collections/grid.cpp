/*
 * Builds the messages for refused grid indexes and sizes and passes them to error().
 */
#include "collections/grid.h"

#include "system/error.h"

#include <string>

namespace tolvanelib {
namespace collections {

namespace {

std::string pair(int a, int b) {
    return "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

} // namespace

void gridIndexError(int row, int col, int rowMax, int colMax, const char* operation) {
    // Limits are inclusive: a 3 by 3 grid passes 2 and 2, giving [(0, 0)..(2, 2)]. A 0 by 0 grid
    // passes -1 twice, leaving the range empty as [].
    std::string range;
    if (rowMax == 0 && colMax == 0) {
        range = pair(0, 0);
    } else if (rowMax >= 0 && colMax >= 0) {
        range = pair(0, 0) + ".." + pair(rowMax, colMax);
    }
    error(std::string("Grid::") + operation + ": " + pair(row, col) +
          " is outside of valid range [" + range + "]");
}

void gridSizeError(int nRows, int nCols) {
    error("Grid::resize: Attempt to resize grid to invalid size " + pair(nRows, nCols));
}

} // namespace collections
} // namespace tolvanelib
