// A program of your own. The library starts it at studentMain, not main. Including
// console/console.h puts cout, cerr and cin in a console window.
#include <iostream>

#include "console/console.h"
#include "graphics/gshapes.h"
#include "graphics/gwindow.h"
#include "io/simpio.h"

int studentMain() {
    std::cout << "Hello from your own program!" << std::endl;
    int size = getIntegerBetween("How big a circle (10 to 200)?", 10, 200);

    GWindow* window = new GWindow(300, 300);
    window->setTitle("Starter");
    GOval* circle = new GOval(150 - size / 2.0, 150 - size / 2.0, size, size);
    circle->setFilled(true);
    circle->setFillColor("blue");
    window->add(circle);

    std::cout << "Your circle of " << size << " pixels is in the window." << std::endl;
    std::cout << "Close this console to end the program." << std::endl;
    return 0;
}
