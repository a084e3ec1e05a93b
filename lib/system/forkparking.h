#pragma once

namespace tolvanelib {

// From now on, a fork from any other thread while the GUI thread waits for events in its loop
// (where it holds no lock of Qt's or of the library's) keeps the GUI thread in that wait until
// the fork is done in the parent, and until every other fork that found it there is done too: the
// child's exit handlers (Qt's among them) then find every such lock free. No fork ever waits for
// the GUI thread: one that finds it busy (in a listener, say) goes on at once, and the forked
// child's exit guard looks after the child's exit (forkedchildend.h). The GUI thread keeps no
// fork waiting either: one that began after it woke does not keep it. Needs Qt's GLib event
// dispatcher; without it no fork keeps the GUI thread.
//
// On the GUI thread, once the Qt application exists.
void parkGuiThreadAtForks();

} // namespace tolvanelib
