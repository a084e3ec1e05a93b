#pragma once

#include <istream>
#include <ostream>
#include <string>

// A (row, column) cell address of a Grid.
struct GridLocation {
    GridLocation() = default;
    GridLocation(int rowIndex, int colIndex) : row(rowIndex), col(colIndex) {}

    // "r<row>c<col>", as in r2c3.
    std::string toString() const;

    int row = 0;
    int col = 0;
};

bool operator==(const GridLocation& a, const GridLocation& b);
bool operator!=(const GridLocation& a, const GridLocation& b);
bool operator<(const GridLocation& a, const GridLocation& b);
bool operator<=(const GridLocation& a, const GridLocation& b);
bool operator>(const GridLocation& a, const GridLocation& b);
bool operator>=(const GridLocation& a, const GridLocation& b);

int hashCode(const GridLocation& location);

std::ostream& operator<<(std::ostream& out, const GridLocation& location);
// Reads the text form; on failure sets the fail bit and leaves the location as it was.
std::istream& operator>>(std::istream& in, GridLocation& location);

// The locations from start to end, both included, in the row-then-column order.
class GridLocationRange {
public:
    // Walks the rectangle of the range, row by row or column by column, and then stands at
    // (endRow + 1, endCol + 1).
    class GridLocationRangeIterator {
    public:
        GridLocationRangeIterator(const GridLocationRange* range, const GridLocation& current)
            : _range(range), _current(current) {}

        const GridLocation& operator*() const { return _current; }
        const GridLocation* operator->() const { return &_current; }
        GridLocationRangeIterator& operator++();
        bool operator==(const GridLocationRangeIterator& other) const;
        bool operator!=(const GridLocationRangeIterator& other) const { return !(*this == other); }

    private:
        const GridLocationRange* _range;
        GridLocation _current;
    };

    GridLocationRange(int startRow, int startCol, int endRow, int endCol, bool isRowMajor = true);
    GridLocationRange(const GridLocation& start, const GridLocation& end, bool isRowMajor = true);

    int startRow() const { return _start.row; }
    int startCol() const { return _start.col; }
    int endRow() const { return _end.row; }
    int endCol() const { return _end.col; }
    const GridLocation& startLocation() const { return _start; }
    const GridLocation& endLocation() const { return _end; }
    bool isRowMajor() const { return _isRowMajor; }

    bool isEmpty() const;
    // In the location order, not the rectangle: r0c0 .. r2c2 contains r1c5.
    bool contains(const GridLocation& location) const;
    // "r0c0 .. r2c3".
    std::string toString() const;

    GridLocationRangeIterator begin() const;
    GridLocationRangeIterator end() const;

private:
    GridLocation _start;
    GridLocation _end;
    bool _isRowMajor;
};

std::ostream& operator<<(std::ostream& out, const GridLocationRange& range);
