/*
 * Feeds numbered input scripts to the console and compares the program's output with an expected
 * text. A test number is turned into two paths: the script's lines replace the queue in
 * _scriptLines under _queueLock, while the comparison waits in a thread of its own for the program
 * to end and then shows a diff. The two dialogs let the user pick a file and go through the same
 * loading and comparing methods. Loading does nothing once _shutdown is set.
 */
#include "console/consolescripts.h"

#include <sstream>

#include "console/consolewindow.h"
#include "graphics/gdiffgui.h"
#include "graphics/gfilechooser.h"
#include "graphics/goptionpane.h"
#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/strlib.h"

namespace {

const int SCRIPT_PAUSE_MS = 50;
const int COMPARE_WAIT_STEP_MS = 50;
const int COMPARE_WAIT_LIMIT_MS = 20000;

// Other text may stand between the number and ".txt": "./input-3-long.txt" counts for test 3.
bool isNumberedFile(const std::string& path, const std::string& prefix, int number) {
    return stringContains(path, prefix + std::to_string(number)) && endsWith(path, ".txt");
}

const Vector<std::string>& directoriesToCheck() {
    // The order is the search's priority, as the first match wins: "./input-2.txt" hides
    // "./input/input-2.txt".
    static const Vector<std::string> directories = {".",
                                                    "." + getDirectoryPathSeparator() + "input",
                                                    "." + getDirectoryPathSeparator() + "output"};
    return directories;
}

// A folder that cannot be read counts as a missing one.
Vector<std::string> entriesOf(const std::string& directory) {
    try {
        return listDirectory(directory);
    } catch (const ErrorException&) {
        return {};
    }
}

} // namespace

namespace tolvanelib {

void findNumberedTestFiles(int number, std::string& inputScript, std::string& expectedOutput) {
    // Cleared first because the empty() tests below take "" as "not found yet", whatever the
    // caller passed in.
    inputScript.clear();
    expectedOutput.clear();
    for (const std::string& directory : directoriesToCheck()) {
        if (!isDirectory(directory)) {
            continue;
        }
        for (const std::string& entry : entriesOf(directory)) {
            std::string path = directory + getDirectoryPathSeparator() + entry;
            if (inputScript.empty() && isNumberedFile(path, "input-", number)) {
                inputScript = path;
            } else if (expectedOutput.empty() && isNumberedFile(path, "expected-output-", number)) {
                expectedOutput = path;
            }
        }
    }
}

// The wait is counted in steps rather than read from a clock.
void compareOutputWhenFinished(GConsoleWindow* console, GThread* program,
                               const std::string& expectedFile) {
    if (!program) {
        return;
    }
    // At most 20000 / 50 = 400 sleeps. Either condition can end the loop, so isRunning is asked
    // again below.
    for (int waited = 0; waited < COMPARE_WAIT_LIMIT_MS && program->isRunning();
         waited += COMPARE_WAIT_STEP_MS) {
        GThread::getCurrentThread()->sleep(COMPARE_WAIT_STEP_MS);
    }
    if (!program->isRunning()) {
        console->compareOutput(expectedFile);
    }
}

} // namespace tolvanelib

void GConsoleWindow::loadInputScript(int number) {
    std::string inputScript;
    std::string expectedOutput;
    tolvanelib::findNumberedTestFiles(number, inputScript, expectedOutput);
    if (!inputScript.empty() && !_shutdown) {
        loadInputScript(inputScript);
        pause(SCRIPT_PAUSE_MS);
    }
    if (!expectedOutput.empty()) {
        // The wait can take 20 seconds, so it must not hold up the caller. The path is captured by
        // value, since this method's local may be gone by the time it is used.
        GThread::runInNewThreadAsync(
            [this, expectedOutput] {
                tolvanelib::compareOutputWhenFinished(this, GThread::getStudentThread(),
                                                      expectedOutput);
            },
            "Compare Output");
    }
}

void GConsoleWindow::loadInputScript(const std::string& filename) {
    if (_shutdown || filename.empty() || !fileExists(filename)) {
        return;
    }
    // Read whole first: a directory, a named pipe or a device is refused, never waited on.
    std::string text;
    if (!readEntireFile(filename, text)) {
        return;
    }
    std::istringstream input(text);
    Vector<std::string> lines;
    readEntireFile(input, lines);
    // The file is read and split before the lock is taken, which is then held only while the lines
    // are exchanged. Lines left over from an earlier script are dropped.
    std::lock_guard<tolvanelib::CrashReleasedSharedMutex> locker(_queueLock);
    _scriptLines.clear();
    for (const std::string& line : lines) {
        _scriptLines.enqueue(line);
    }
}

// An expected-output file that exists but cannot be read is reported in a
// dialog; the program goes on.
void GConsoleWindow::compareOutput(const std::string& filename) {
    // Stays in place for an empty or missing name, so that the diff then shows this sentence as
    // the expected text.
    std::string expected = "File not found: " + filename;
    try {
        if (!filename.empty() && fileExists(filename)) {
            expected = readEntireFile(filename);
        }
    } catch (const ErrorException& ex) {
        GOptionPane::showMessageDialog(getWidget(), ex.getMessage(), "Compare Output",
                                       GOptionPane::MESSAGE_CRITICAL);
        return;
    }
    GDiffGui::showDialog("Expected Output", expected, "Your Output", getAllOutput(), 0, false);
}

void GConsoleWindow::showInputScriptDialog() {
    if (_shutdown) {
        return;
    }
    std::string path = GFileChooser::showOpenDialog(getWidget(), "Select an input script file");
    if (!path.empty() && fileExists(path)) {
        // loadInputScript tests _shutdown again, as the console may have shut down while the
        // dialog was open.
        loadInputScript(path);
    }
}

void GConsoleWindow::showCompareOutputDialog() {
    std::string path = GFileChooser::showOpenDialog(getWidget(), "Select an expected output file");
    if (!path.empty() && fileExists(path)) {
        compareOutput(path);
    }
}
