#pragma once

#include "tile.h"

#include "collections/grid.h"
#include "collections/vector.h"

class Puzzle;

// Every solution of the puzzle's tiles on a 3 by 3 board, in the order the search finds them.
Vector<Grid<Tile>> solvePuzzle(Puzzle& puzzle);

// Depth-first search that fills the cells row by row from (row, col) with the tiles not yet
// placed, each tried in orientations 0 to 3, and appends a copy of every full matching board.
// Whole-board turns of a solution are found again as separate solutions. The tiles and the
// grid are as they were when it returns.
void findAllSolutions(Vector<Tile>& tiles, Grid<Tile>& grid, int row, int col,
                      Vector<Grid<Tile>>& solutions);

// Whether every pair of horizontally or vertically adjacent tiles matches.
bool allMatch(Grid<Tile>& grid);
