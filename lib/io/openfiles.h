#pragma once

#include <string>

// The new files of the atomic file writers still open. exit() from any thread, closing the
// console, or an interrupt, termination or hang-up signal ends the process without running the
// writers' destructors, so these files are removed then.
namespace tolvanelib::openfiles {

// Makes a new file beside filename as platform::filelib_createFileBeside does and keeps its
// name, in slot, for removal when the process ends. Returns its descriptor, or -1 with errno
// telling why: ECANCELED once the process has begun to end.
int create(const std::string& filename, std::string& tempName, int& slot);
// Forgets the name in slot once its file is renamed or removed.
void forget(int slot);
// Removes every kept file now, for a crash that ends the process. Async-signal-safe.
void removeAll();

} // namespace tolvanelib::openfiles
