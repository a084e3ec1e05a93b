#pragma once

#include "tile.h"

class GImage;

// A tile's image paired with a copy of the tile as last drawn. The image
// belongs to the puzzle; copying or destroying a record leaves it alone.
struct ImageAndTile {
    GImage* image = nullptr;
    Tile tile;
};
