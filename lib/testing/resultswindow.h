#pragma once

// The test runner's results window.
#include <string>

class GBrowserPane;

namespace tolvanelib {

// Opens the results window, titled after the application, and returns its empty pane. Closing
// the window ends the program; the runner never destroys it.
GBrowserPane* openResultsWindow();

// The results page's style sheet, "testing/styles.css" from the working directory; empty when
// it cannot be read.
std::string readResultsStyleSheet();

} // namespace tolvanelib
