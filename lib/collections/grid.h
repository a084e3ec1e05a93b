#pragma once

#include "collections/vector.h"

#include <climits>
#include <cstddef>
#include <utility>

namespace tolvanelib {
namespace collections {

// Builds and throws the two-index message; out of line to keep the checks small.
[[noreturn]] void gridIndexError(int row, int col, int rowMax, int colMax, const char* operation);
// Throws the message for a size the grid refuses.
[[noreturn]] void gridSizeError(int nRows, int nCols);

} // namespace collections
} // namespace tolvanelib

// A rectangle of cells stored row by row in one Vector, whose counter is the grid's.
template <typename T>
class Grid {
public:
    using iterator = typename Vector<T>::iterator;
    using const_iterator = typename Vector<T>::const_iterator;

    class GridRow {
    public:
        GridRow(Grid* grid, int row) : _grid(grid), _row(row) {}

        T& operator[](int col) { return _grid->cell(_row, col, "operator [][]"); }

    private:
        Grid* _grid;
        int _row;
    };

    class GridRowConst {
    public:
        GridRowConst(const Grid* grid, int row) : _grid(grid), _row(row) {}

        T operator[](int col) const { return _grid->cell(_row, col, "operator [][]"); }

    private:
        const Grid* _grid;
        int _row;
    };

    Grid() = default;

    Grid(int nRows, int nCols) { resize(nRows, nCols); }

    Grid(const Grid& other) = default;

    // The source is left an empty grid of 0 by 0.
    Grid(Grid&& other) noexcept
        : _cells(std::move(other._cells)), _nRows(std::exchange(other._nRows, 0)),
          _nCols(std::exchange(other._nCols, 0)) {}

    Grid& operator=(const Grid& other) {
        _cells = other._cells;
        _nRows = other._nRows;
        _nCols = other._nCols;
        return *this;
    }

    // Counted as an assignment; a grid moved into itself stays as it is.
    Grid& operator=(Grid&& other) noexcept {
        _cells = std::move(other._cells);
        _nRows = std::exchange(other._nRows, 0);
        _nCols = std::exchange(other._nCols, 0);
        return *this;
    }

    virtual ~Grid() = default;

    int numRows() const { return _nRows; }
    int numCols() const { return _nCols; }

    bool inBounds(int row, int col) const {
        return row >= 0 && row < _nRows && col >= 0 && col < _nCols;
    }

    // A refused size leaves the grid as it was; so does a failed allocation, as the new cells
    // are built before anything is replaced.
    void resize(int nRows, int nCols, bool retain = false) {
        // Cell counts beyond int are refused like negative sizes.
        if (nRows < 0 || nCols < 0 || static_cast<long long>(nRows) * nCols > INT_MAX) {
            tolvanelib::collections::gridSizeError(nRows, nCols);
        }
        if (retain && nRows == _nRows && nCols == _nCols) {
            _cells.updateVersion();
            return;
        }
        Vector<T> cells(nRows * nCols, T());
        if (retain) {
            const int keptRows = nRows < _nRows ? nRows : _nRows;
            const int keptCols = nCols < _nCols ? nCols : _nCols;
            for (int i = 0; i < keptRows; i++) {
                for (int j = 0; j < keptCols; j++) {
                    cells[i * nCols + j] = _cells[i * _nCols + j];
                }
            }
        }
        _cells = std::move(cells);
        _nRows = nRows;
        _nCols = nCols;
    }

    void set(int row, int col, const T& value) { cell(row, col, "set") = value; }

    void fill(const T& value) {
        for (int row = 0; row < _nRows; row++) {
            for (int col = 0; col < _nCols; col++) {
                set(row, col, value);
            }
        }
        _cells.updateVersion();
    }

    // Writes every cell in place, so an iteration in progress carries on.
    void clear() {
        for (int row = 0; row < _nRows; row++) {
            for (int col = 0; col < _nCols; col++) {
                set(row, col, T());
            }
        }
    }

    GridRow operator[](int row) { return GridRow(this, row); }
    GridRowConst operator[](int row) const { return GridRowConst(this, row); }

    iterator begin() { return _cells.begin(); }
    iterator end() { return _cells.end(); }
    const_iterator begin() const { return _cells.begin(); }
    const_iterator end() const { return _cells.end(); }

    void checkIndexes(int row, int col, int rowMax, int colMax, const char* operation) const {
        if (row < 0 || row > rowMax || col < 0 || col > colMax) {
            tolvanelib::collections::gridIndexError(row, col, rowMax, colMax, operation);
        }
    }

private:
    // checkIndexes(row, col, numRows() - 1, numCols() - 1, operation) in two unsigned
    // comparisons, then the cell without a second check by the vector.
    const T& cell(int row, int col, const char* operation) const {
        if (static_cast<unsigned int>(row) >= static_cast<unsigned int>(_nRows) ||
            static_cast<unsigned int>(col) >= static_cast<unsigned int>(_nCols)) {
            tolvanelib::collections::gridIndexError(row, col, _nRows - 1, _nCols - 1, operation);
        }
        return _cells._elements[static_cast<std::size_t>(row) * static_cast<std::size_t>(_nCols) +
                                static_cast<std::size_t>(col)];
    }

    T& cell(int row, int col, const char* operation) {
        return const_cast<T&>(std::as_const(*this).cell(row, col, operation));
    }

    Vector<T> _cells;
    int _nRows = 0;
    int _nCols = 0;
};
