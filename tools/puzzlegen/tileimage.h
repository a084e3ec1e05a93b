#pragma once

#include "solutioncounter.h"

#include <QFont>
#include <QImage>

namespace puzzlegen {

const int TILE_SIZE = 200;

// The tile as it stands at orientation 0: each edge shows its letter in the letter's colour,
// upper case as a solid tab, lower case as an outlined socket, the letter's top facing out.
QImage drawTileImage(const Labels& labels, const QFont& font);

} // namespace puzzlegen
