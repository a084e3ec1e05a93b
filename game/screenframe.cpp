/*
 * Converts points between the screen and an image's frame turned clockwise in quarter turns;
 * orientations outside 1 to 3 count as upright.
 */
#include "screenframe.h"

#include "graphics/gimage.h"

namespace {

const int RIGHT_ANGLE = 90;

int quarterTurnsOf(int orientation) {
    return orientation >= 1 && orientation <= 3 ? orientation : 0;
}

} // namespace

GPoint toScreen(const GPoint& point, int orientation) {
    double x = point.x;
    double y = point.y;
    switch (quarterTurnsOf(orientation)) {
    case 1:
        return GPoint(-y, x);
    case 2:
        return GPoint(-x, -y);
    case 3:
        return GPoint(y, -x);
    default:
        return point;
    }
}

GPoint fromScreen(const GPoint& point, int orientation) {
    return toScreen(point, (4 - quarterTurnsOf(orientation)) % 4);
}

void turnImage(GImage* image, int quarterTurns) {
    // Brings negative turns into 0 to 3, as % keeps the sign: -1 becomes 3.
    int turns = (quarterTurns % 4 + 4) % 4;
    if (turns != 0) {
        image->rotate(RIGHT_ANGLE * turns);
    }
}
