#pragma once

// The test runner's results window.
#include "collections/vector.h"
#include "testing/simpletest.h"

#include <string>

class GBrowserPane;

namespace tolvanelib {

// Opens the results window, titled after the application, and returns its empty pane. Closing
// the window ends the program; the runner never destroys it.
GBrowserPane* openResultsWindow();

// The results page's style sheet: "testing/styles.css" from the working directory, else the copy
// compiled into the library.
std::string readResultsStyleSheet();

// Puts the results page of these arguments (see SimpleTest::resultsPage) into the pane. While
// tests run (total is -1) it returns at once, and the GUI thread shows the latest page at most
// once a frame, keeping the scroll position; a final page is shown before it returns, scrolled
// to its end.
void showResultsPage(GBrowserPane* pane, const std::string& css,
                     const Vector<SimpleTest::TestGroup>& groups, int passed, int total,
                     const std::string& praise);

} // namespace tolvanelib
