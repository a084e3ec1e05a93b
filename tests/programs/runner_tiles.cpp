// The game's provided tile tests, run through the test runner:
//   runner_tiles <all|menu>
// The build compiles the game's tile source into this program, so its tests
// are registered as in the game itself.
#include <iostream>
#include <string>

#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "testing/simpletest.h"

int studentMain() {
    std::string choice = QtGui::instance()->getArgv()[1];
    bool result = runSimpleTests(choice == "all" ? CHOICE_ALL : CHOICE_MENU, WHERE_CONSOLE);
    std::cout << "returned: " << result << std::endl;
    exitGraphics();
}
