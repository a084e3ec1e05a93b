#pragma once

#include "puzzle.h"

#include "graphics/gevent.h"
#include "graphics/gtypes.h"

#include <atomic>

class GImage;

// Manual play on the board window: dragging a tile image and releasing it swaps the tile with
// the nearest other one, clicking a tile turns it a quarter turn clockwise, and a key press or
// closing the board window ends play. The listeners run on the GUI thread; the constructor
// waits on the calling thread until they end play.
class PlayGame {
public:
    PlayGame(Puzzle& puzzle, bool (*solvedCheck)(Grid<Tile>&), std::atomic<bool>& done);

    void playGameManually(Puzzle& puzzle, std::atomic<bool>& done);
    // False when manual play is to end.
    bool handleMouseEvent(Puzzle& puzzle, GEvent event);
    void mousePressed(GEvent event);
    void mouseDragged(GEvent event, Puzzle& puzzle);
    void mouseReleased(GEvent event, Puzzle& puzzle);
    void finishDrag(Puzzle& puzzle);
    void rotateImage(GEvent event, Puzzle& puzzle);

    // Hit test, centre and placement of an image as it shows on screen at the orientation.
    bool fixedContains(GImage* image, int orientation, GPoint point);
    GPoint fixedGetCenterLocation(GImage* image, int orientation);
    void fixedSetCenterLocation(GImage* image, int orientation, GPoint point);
    double dist(GPoint a, GPoint b);

private:
    // The key of the first record, in key order, whose image shows at the point; "" for none.
    std::string imageAt(Puzzle& puzzle, GPoint point);

    double lastX = 0;
    double lastY = 0;
    GPoint dragStartCenter;
    GImage* dragged = nullptr;
    int dragOrientation = 0;
    bool (*solvedCheck)(Grid<Tile>&);
};

// Blocks the calling thread until manual play has ended; the flag is set on the GUI thread.
void waitForEndOfPlay(const std::atomic<bool>& done);
