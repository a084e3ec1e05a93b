/*
 * Checks what Grid promises its callers: its bounds, the exact text of its errors, what a resize
 * keeps and which operations stop an iteration already under way. Most tests start from
 * numbered(), where no two cells are equal, so a lost or shifted cell shows up once cells() has
 * flattened the grid for comparison. messageOf turns an error into text, so an expected failure
 * and an expected success are compared in the same way. The table tests build a new grid for each
 * case, because the actions may change it.
 */
#include "collections/grid.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<int> cells(const Grid<int>& grid) {
    return std::vector<int>(grid.begin(), grid.end());
}

// A grid of the given size whose cells count up from 1 in row-major order.
Grid<int> numbered(int nRows, int nCols) {
    // With no rows or no columns the loops store nothing, so numbered(2, 0) is a valid way to get
    // a grid without cells. numbered(2, 3) holds 1 2 3 over 4 5 6.
    Grid<int> grid(nRows, nCols);
    int next = 1;
    for (int row = 0; row < nRows; row++) {
        for (int col = 0; col < nCols; col++) {
            grid[row][col] = next++;
        }
    }
    return grid;
}

} // namespace

TEST(Grid, ConstructionAndBounds) {
    Grid<int> grid(2, 3);
    EXPECT_EQ(grid.numRows(), 2);
    EXPECT_EQ(grid.numCols(), 3);
    EXPECT_EQ(cells(grid), std::vector<int>(6, 0));
    EXPECT_TRUE(grid.inBounds(1, 2));
    EXPECT_FALSE(grid.inBounds(2, 0));
    EXPECT_FALSE(grid.inBounds(0, -1));

    Grid<std::string> empty(0, 0);
    int visited = 0;
    for (const std::string& cell : empty) {
        // The + 1 makes an empty string count as well, so a single visited cell would be enough to
        // fail the check below.
        visited += static_cast<int>(cell.size()) + 1;
    }
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(Grid<int>().numRows(), 0);
}

TEST(Grid, IndexMessages) {
    struct Case {
        int nRows, nCols;
        std::function<void(Grid<int>&)> action;
        std::string expected;
    };
    // The range in the text names the first and last valid cell, so a 3 by 4 grid ends at (2, 3).
    // One cell is printed as a single pair, and a grid without cells as []. g[7] alone raises
    // nothing: a bad row is reported only once a column is applied to it.
    const Case cases[] = {
        {3, 4, [](Grid<int>& g) { g.set(3, 0, 1); },
         "Grid::set: (3, 0) is outside of valid range [(0, 0)..(2, 3)]"},
        {1, 5, [](Grid<int>& g) { g[0][5] = 1; },
         "Grid::operator [][]: (0, 5) is outside of valid range [(0, 0)..(0, 4)]"},
        {5, 1, [](Grid<int>& g) { std::as_const(g)[-1][0]; },
         "Grid::operator [][]: (-1, 0) is outside of valid range [(0, 0)..(4, 0)]"},
        {1, 1, [](Grid<int>& g) { g.set(0, 1, 1); },
         "Grid::set: (0, 1) is outside of valid range [(0, 0)]"},
        {0, 0, [](Grid<int>& g) { g[0][0]; },
         "Grid::operator [][]: (0, 0) is outside of valid range []"},
        {2, 0, [](Grid<int>& g) { g.set(1, 0, 1); },
         "Grid::set: (1, 0) is outside of valid range []"},
        {2, 2, [](Grid<int>& g) { g[7]; }, PASSED},
        {2, 2, [](Grid<int>& g) { g.set(1, 1, 5), g[1][0] = 4, std::as_const(g)[0][1]; }, PASSED},
    };
    for (const Case& c : cases) {
        Grid<int> grid = numbered(c.nRows, c.nCols);
        EXPECT_EQ(messageOf([&] { c.action(grid); }), c.expected);
    }
}

TEST(Grid, RefusedSizesLeaveTheGridUnchanged) {
    // 65536 * 32768 is 2147483648, one more than INT_MAX, so a size can be refused although both
    // of its numbers are positive.
    const struct {
        int nRows, nCols;
        std::string expected;
    } cases[] = {
        {-1, 2, "Grid::resize: Attempt to resize grid to invalid size (-1, 2)"},
        {2, -3, "Grid::resize: Attempt to resize grid to invalid size (2, -3)"},
        {65536, 32768, "Grid::resize: Attempt to resize grid to invalid size (65536, 32768)"},
        {INT_MAX, 2, "Grid::resize: Attempt to resize grid to invalid size (2147483647, 2)"},
    };
    for (const auto& c : cases) {
        Grid<int> grid = numbered(2, 3);
        // Taken before the resize, so that stepping it afterwards shows whether the refused call
        // touched the modification count.
        auto it = grid.begin();
        EXPECT_EQ(messageOf([&] { grid.resize(c.nRows, c.nCols, true); }), c.expected);
        EXPECT_EQ(grid.numRows(), 2);
        EXPECT_EQ(grid.numCols(), 3);
        EXPECT_EQ(cells(grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(messageOf([&] { ++it; }), PASSED) << "a refused resize is no change";
        // The constructor is expected to fail with resize's own text.
        EXPECT_EQ(messageOf([&] { Grid<int>(c.nRows, c.nCols); }), c.expected);
    }
}

TEST(Grid, ResizeRetainsTheTopLeftBlock) {
    Grid<int> grid = numbered(2, 3);
    grid.resize(3, 2, true);
    // Going from 2 by 3 to 3 by 2 keeps columns 0 and 1 of both old rows, which drops 3 and 6, and
    // the added row is zero.
    EXPECT_EQ(cells(grid), (std::vector<int>{1, 2, 4, 5, 0, 0}));
    grid = numbered(2, 3);
    grid.resize(3, 2);
    EXPECT_EQ(cells(grid), std::vector<int>(6, 0));

    grid = numbered(2, 3);
    grid.resize(2, 3, true);
    EXPECT_EQ(cells(grid), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Without the third argument the old values go, even when the size stays the same.
    grid.resize(2, 3);
    EXPECT_EQ(cells(grid), std::vector<int>(6, 0));
}

TEST(Grid, ModificationCountRules) {
    struct Case {
        const char* name;
        std::function<void(Grid<int>&)> action;
        bool counted;
    };
    // fill counts as a change but clear does not, though both overwrite the cells. In the last
    // case only h is changed, so iterators of g live on.
    const Case cases[] = {
        {"resize", [](Grid<int>& g) { g.resize(1, 1); }, true},
        {"resize to same size, retained", [](Grid<int>& g) { g.resize(2, 3, true); }, true},
        {"fill", [](Grid<int>& g) { g.fill(7); }, true},
        {"assign", [](Grid<int>& g) { g = numbered(2, 3); }, true},
        {"set", [](Grid<int>& g) { g.set(1, 1, 9); }, false},
        {"write through [][]", [](Grid<int>& g) { g[0][0] = 9; }, false},
        {"clear", [](Grid<int>& g) { g.clear(); }, false},
        {"assign to another",
         [](Grid<int>& g) {
             Grid<int> h;
             h = g;
         },
         false},
    };
    for (const Case& c : cases) {
        Grid<int> grid = numbered(2, 3);
        // The iterator has to exist before the action runs, since one made later would already
        // carry the new count.
        auto it = grid.begin();
        c.action(grid);
        EXPECT_EQ(messageOf([&] { *it; }), c.counted ? MODIFIED : PASSED) << c.name;
    }
}

TEST(Grid, ClearInsideForEachResetsEveryCell) {
    Grid<int> grid = numbered(2, 2);
    std::vector<int> seen;
    for (int cell : grid) {
        seen.push_back(cell);
        grid.clear();
    }
    // The loop had copied the 1 before the first clear, and the three later steps read cells that
    // were already reset.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(messageOf([&] {
                  for (int cell : grid) {
                      grid.fill(cell + 1);
                  }
              }),
              MODIFIED);
}

TEST(Grid, CopyAndAssignment) {
    Grid<int> source = numbered(2, 3);
    Grid<int> copy(source);
    // A copy takes over the modification count along with the cells, but writes to it stay its
    // own.
    EXPECT_EQ(copy.begin().version(), source.begin().version());
    copy[0][0] = 42;
    EXPECT_EQ(source[0][0], 1);

    Grid<int> target(1, 1);
    target = source;
    EXPECT_EQ(target.numRows(), 2);
    EXPECT_EQ(target.numCols(), 3);
    EXPECT_EQ(cells(target), cells(source));
}
