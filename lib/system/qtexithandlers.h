#pragma once

namespace tolvanelib {

using ExitHandler = void (*)(void* argument);
using ExitHandlerRegistration = int (*)(ExitHandler handler, void* argument, void* library);

// Registers an exit handler (a static object's destructor, an atexit function) through the C
// library's registration, as __cxa_atexit does. A handler of Qt's libraries or plugins is left
// out of a forked child's exit: it tears down what the parent's GUI thread made, which the child
// never used, from a thread that is not that one, and may wait for a lock that the GUI thread
// held at the fork. The child's exit runs the program's handlers, and the C and C++ libraries'
// own, as before. May be called before any static object of the library is made.
int registerExitHandler(ExitHandler handler, void* argument, void* library,
                        ExitHandlerRegistration registration);

} // namespace tolvanelib
