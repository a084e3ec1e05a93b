#pragma once

namespace tolvanelib {

// From now on, a fork from any thread but the GUI thread first has the GUI thread wait in a
// function of its queue, where it holds no lock of Qt's or of the library's, and lets it go on in
// the parent once the child is made: the child's exit handlers (Qt's among them) then find every
// such lock free. A GUI thread that does not come to its queue in time (busy, or waiting for the
// forking thread itself) is not waited for.
void parkGuiThreadAtForks();

} // namespace tolvanelib
