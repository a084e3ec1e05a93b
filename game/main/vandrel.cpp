// The tile puzzle game: the console asks, the board window shows.
#include "gameflow.h"

#include "console/console.h"

#include <iostream>

int studentMain() {
    setConsoleWindowTitle("Vandrel");
    setConsoleSize(600, 600);
    std::cout << "Welcome to the vandrel game!" << std::endl;
    init();
    return 0;
}
