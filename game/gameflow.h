#pragma once

#include "puzzle.h"

#include "collections/grid.h"
#include "collections/vector.h"

#include <atomic>
#include <string>

// The puzzle folders installed beside the game: <executable's folder>/../Resources/puzzles.
std::string puzzlesFolder();

// The play loop: one puzzle after another until the player declines to play again or a puzzle
// cannot be loaded.
void init(const std::string& puzzlesDir = puzzlesFolder());

// The folder and file menus and the loading of the chosen puzzle. False when the file is not
// a puzzle the game plays (isPlayablePuzzleFile); nothing is loaded then.
bool loadPuzzle(Puzzle& puzzle, const std::string& puzzlesDir = puzzlesFolder());

// Asks whether to play by hand and runs manual play, or sets done at once.
void manualPlay(Puzzle& puzzle, std::atomic<bool>& done);

void solveAndTimePuzzle(Puzzle& puzzle, Vector<Grid<Tile>>& solutions);

// Shows each solution on the board and offers to save it.
void displayAndSaveSolutions(Puzzle& puzzle, Vector<Grid<Tile>>& solutions);
