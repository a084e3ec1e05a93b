/*
 * Lets the player move and turn tiles with the mouse while the calling thread waits. A press
 * records the pointer, the first drag event over a tile picks it up, and the release either drops
 * the dragged tile or, if none was picked up, turns the tile under the pointer. Images live in a
 * coordinate frame turned with them, so pointer positions and centres pass through toScreen and
 * fromScreen. A move or turn must reach the puzzle's grid as well as the image, because the solved
 * check reads only the grid.
 */
#include "playgame.h"

#include "screenframe.h"

#include "console/console.h"
#include "console/consolewindow.h"
#include "graphics/gimage.h"
#include "graphics/goptionpane.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

namespace {

const char* const KEEP_PLAYING_QUESTION = "You solved the game!\nWould you like to keep playing?";
const int YES = 1;

void focusConsole() {
    if (getConsoleEnabled()) {
        GConsoleWindow::instance()->requestFocus();
    }
}

// Called from inside a listener that the removal destroys: the runtime keeps the running
// listener alive, and setting the flag comes last because the waiting thread may destroy the
// puzzle and this game as soon as it sees it.
void endManualPlay(GWindow& window, std::atomic<bool>& done) {
    window.removeKeyListener();
    window.removeMouseListener();
    window.removeWindowListener();
    done.store(true, std::memory_order_release);
}

// Guards the move in mouseDragged: a tile with another orientation value is picked up but does not
// follow the pointer.
bool isDragOrientation(int orientation) {
    return orientation >= 0 && orientation <= 3;
}

} // namespace

void waitForEndOfPlay(const std::atomic<bool>& done) {
    // The acquire pairs with the release in endManualPlay, so once the flag is seen, the grid
    // changes made on the GUI thread are visible here too.
    while (!done.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

PlayGame::PlayGame(Puzzle& puzzle, bool (*isSolved)(Grid<Tile>&), std::atomic<bool>& done)
    : solvedCheck(isSolved) {
    playGameManually(puzzle, done);
    // The mouse listener holds this object's address, so the constructor may not return before the
    // listeners are removed.
    waitForEndOfPlay(done);
}

void PlayGame::playGameManually(Puzzle& puzzle, std::atomic<bool>& done) {
    GWindow& window = puzzle.getWindow();
    window.requestFocus();
    // Closing the board window would otherwise leave the game waiting for listeners that
    // never fire again.
    window.setWindowListener([&window, &done](GEvent event) {
        if (event.getEventType() == WINDOW_CLOSING || event.getEventType() == WINDOW_CLOSED) {
            endManualPlay(window, done);
        }
    });
    window.setMouseListener([this, &puzzle, &window, &done](GEvent event) {
        if (!handleMouseEvent(puzzle, event)) {
            endManualPlay(window, done);
        }
    });
    // Only a press ends play: the release of the Enter that answered the question in the
    // console may still arrive here.
    window.setKeyListener([&window, &done](GEvent event) {
        if (event.getEventType() != KEY_PRESSED) {
            return;
        }
        event.ignore();
        // The next question is asked in the console. This comes before endManualPlay, after which
        // the captured window and flag may be gone.
        focusConsole();
        endManualPlay(window, done);
    });
}

bool PlayGame::handleMouseEvent(Puzzle& puzzle, GEvent event) {
    switch (event.getEventType()) {
    case MOUSE_PRESSED:
        mousePressed(event);
        return true;
    case MOUSE_DRAGGED:
        mouseDragged(event, puzzle);
        return true;
    case MOUSE_RELEASED:
        // Only a release can change the grid, so only a release goes on to the solved check.
        break;
    default:
        return true;
    }
    mouseReleased(event, puzzle);
    // Runs after clicks beside the tiles too, so a player who keeps playing on a solved board is
    // asked again at the next release.
    if (!solvedCheck(puzzle.getGrid())) {
        return true;
    }
    std::cout << "Solution: " << std::endl << puzzle.toString() << std::endl;
    // Any result other than yes, such as a dismissed dialog, ends play.
    return GOptionPane::showConfirmDialog(KEEP_PLAYING_QUESTION, "", GOptionPane::CONFIRM_YES_NO) ==
           YES;
}

void PlayGame::mousePressed(GEvent event) {
    lastX = event.getX();
    lastY = event.getY();
}

void PlayGame::mouseDragged(GEvent event, Puzzle& puzzle) {
    if (dragged == nullptr) {
        std::string key = imageAt(puzzle, GPoint(event.getX(), event.getY()));
        if (key.empty()) {
            // Nothing is held yet, so the next drag event tries again and picks up the first tile
            // the pointer reaches.
            return;
        }
        ImageAndTile record = puzzle.getImages()[key];
        dragged = record.image;
        dragOrientation = record.tile.getOrientation();
        // Remembers the screen centre of the cell being left; finishDrag needs it after the image
        // has moved away.
        dragStartCenter = fixedGetCenterLocation(dragged, dragOrientation);
    }
    if (isDragOrientation(dragOrientation)) {
        // The image moves along its own turned axes. At orientation 1 a screen step of (10, 0)
        // becomes (0, -10), which shows as ten pixels to the right.
        GPoint step =
            fromScreen(GPoint(event.getX() - lastX, event.getY() - lastY), dragOrientation);
        dragged->move(step.x, step.y);
    }
    dragged->sendToFront();
    lastX = event.getX();
    lastY = event.getY();
}

void PlayGame::mouseReleased(GEvent event, Puzzle& puzzle) {
    if (dragged != nullptr) {
        finishDrag(puzzle);
    } else {
        rotateImage(event, puzzle);
    }
}

// Snaps the dragged tile to the nearest cell centre and sends that cell's tile to the vacated one.
// On a tie the first key in map order wins, because only a smaller distance replaces the best.
void PlayGame::finishDrag(Puzzle& puzzle) {
    Map<std::string, ImageAndTile>& images = puzzle.getImages();
    GPoint dropped = fixedGetCenterLocation(dragged, dragOrientation);
    ImageAndTile draggedRecord;
    ImageAndTile nearest;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const std::string& key : images) {
        ImageAndTile record = images[key];
        int orientation = record.tile.getOrientation();
        // The dragged image stands for its old cell; measured where it was dropped, it would be at
        // distance 0 and win. Dropped at (220, 100) from (100, 100), it is 120 from home but 80
        // from a neighbour at (300, 100), so they swap.
        GPoint center = record.image == dragged ? dragStartCenter
                                                : fixedGetCenterLocation(record.image, orientation);
        if (record.image == dragged) {
            draggedRecord = record;
        }
        double distance = dist(dropped, center);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = record;
        }
    }
    if (nearest.image == dragged) {
        fixedSetCenterLocation(dragged, dragOrientation, dragStartCenter);
    } else {
        int nearestOrientation = nearest.tile.getOrientation();
        // Reads the neighbour's centre before the next call moves that image.
        fixedSetCenterLocation(dragged, dragOrientation,
                               fixedGetCenterLocation(nearest.image, nearestOrientation));
        fixedSetCenterLocation(nearest.image, nearestOrientation, dragStartCenter);
        puzzle.swapImages(nearest, draggedRecord);
    }
    // Cleared so that the next release without a drag counts as a click.
    dragged = nullptr;
}

void PlayGame::rotateImage(GEvent event, Puzzle& puzzle) {
    std::string key = imageAt(puzzle, GPoint(event.getX(), event.getY()));
    if (key.empty()) {
        return;
    }
    // A reference, so the new orientation is stored in the puzzle's map and not in a copy.
    ImageAndTile& record = puzzle.getImages()[key];
    GImage* image = record.image;
    GPoint center = image->getCenterLocation();
    int orientation = record.tile.getOrientation();
    // Undoing the old turn and making the new one is always one more quarter turn.
    turnImage(image, 1);
    // Wraps from 3 to 0, matching the image, which is upright again after four quarter turns.
    record.tile.setOrientation((orientation + 1) % 4);
    // The screen centre stays where it was, so the tile turns in place.
    image->setCenterLocation(fromScreen(center, 1));
    // The map record is already changed; this carries the orientation over to the grid's own copy
    // of the tile.
    puzzle.updateTile(record);
}

std::string PlayGame::imageAt(Puzzle& puzzle, GPoint point) {
    Map<std::string, ImageAndTile>& images = puzzle.getImages();
    for (const std::string& key : images) {
        ImageAndTile record = images[key];
        if (record.image != nullptr &&
            fixedContains(record.image, record.tile.getOrientation(), point)) {
            return key;
        }
    }
    return "";
}

bool PlayGame::fixedContains(GImage* image, int orientation, GPoint point) {
    // Turns the point into the image's frame instead of turning the image's outline.
    return image->contains(fromScreen(point, orientation));
}

GPoint PlayGame::fixedGetCenterLocation(GImage* image, int orientation) {
    return toScreen(image->getCenterLocation(), orientation);
}

void PlayGame::fixedSetCenterLocation(GImage* image, int orientation, GPoint point) {
    image->setCenterLocation(fromScreen(point, orientation));
}

double PlayGame::dist(GPoint a, GPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
