#pragma once

#include "tile.h"

#include "collections/vector.h"

#include <cstddef>
#include <string>

// The puzzle files the game plays: nine lines, one tile each, for a 3 by 3 board. A line is
// four labels separated by single blanks, optionally followed by a blank and the orientation
// 0 to 3. Labels are made of letters, digits, '-' and '_' only, so that the tile's image file
// name stays inside the puzzle's folder; the nine label strings differ.

// Nine short lines fit easily; a larger file is refused before it is read.
const size_t PUZZLE_FILE_SIZE_LIMIT = 4096;

// The lines of a puzzle file: split at newlines, a carriage return at the end of a line dropped
// (Windows line ends); a last line without a newline still counts.
Vector<std::string> puzzleFileLines(const std::string& text);

// Whether the text is a puzzle the game plays; when it is, its tiles row by row in tiles.
// Touches no file.
bool parsePuzzleText(const std::string& text, Vector<Tile>& tiles);

// Whether dirPath/fileName is a regular file holding a puzzle the game plays, and every tile
// image it names is a regular file in dirPath that decodes to an image of sensible size.
bool isPlayablePuzzleFile(const std::string& dirPath, const std::string& fileName);
