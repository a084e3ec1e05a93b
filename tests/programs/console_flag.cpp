// Including the console header switches the console on before main runs.
#include "console/console.h"

#include <iostream>

int main() {
    std::cout << "console enabled: " << getConsoleEnabled() << std::endl;
    return 0;
}
