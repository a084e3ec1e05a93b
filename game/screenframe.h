#pragma once

#include "graphics/gtypes.h"

class GImage;

// Tile images are turned about the canvas origin, while their location, size and containment
// test stay those of the unturned image. These map points between that unturned frame and the
// screen for an image turned by the given quarter turns clockwise; an orientation other than
// 1, 2 and 3 counts as 0.
GPoint toScreen(const GPoint& point, int orientation);
GPoint fromScreen(const GPoint& point, int orientation);

// Turns the image clockwise about the canvas origin. Whole turns are normalised to 0..3
// quarter turns, which the transform takes exactly.
void turnImage(GImage* image, int quarterTurns);
