// Numbered input scripts, the script dialog and the comparison of output.
#include <QFileDialog>
#include <QMessageBox>
#include <QScrollBar>
#include <QSplitter>
#include <set>
#include <sys/stat.h>

#include "console/consolescripts.h"
#include "consoletoolstesting.h"
#include "graphics/gthread.h"
#include "io/filelib.h"
#include "util/strlib.h"

namespace {

using namespace consoletesting;

// Runs a test from inside a temporary working directory.
class ConsoleScriptsTest : public ConsoleTest {
protected:
    // The old directory is noted before the change so that TearDown can go back to it. Numbered
    // scripts are looked up relative to the working directory, so without the change a test could
    // pick up files from wherever the program was started.
    void SetUp() override {
        ConsoleTest::SetUp();
        _savedDirectory = getCurrentDirectory();
        setCurrentDirectory(folder.path);
    }

    void TearDown() override {
        // An empty script drops what one test left pending.
        console()->loadInputScript(folder.write("empty.txt", ""));
        // Leaves the folder while it still exists: the member is destroyed with the fixture, after
        // TearDown.
        setCurrentDirectory(_savedDirectory);
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    TempFolder folder;

private:
    std::string _savedDirectory;
};

// Hidden windows are left out, which is why the tests hide a window when done with it. Callers
// take this set before an action and compare with it afterwards.
std::set<QWidget*> comparisonWindows() {
    std::set<QWidget*> windows;
    onGui([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == "Compare Output" && widget->isVisible()) {
                windows.insert(widget);
            }
        }
    });
    return windows;
}

// The text of a comparison window's pane: 0 left, 1 right, 2 differences.
std::string paneText(QWidget* window, int pane) {
    // Stays empty if the window has no vertical splitter.
    std::string text;
    onGui([&] {
        // The layout relied on is a vertical splitter with the differences at index 1 and, at
        // index 0, an inner splitter holding the left and right panes. The casts are not checked,
        // so a change to the window's layout must be followed here.
        for (auto* splitter : window->findChildren<QSplitter*>()) {
            if (splitter->orientation() != Qt::Vertical) {
                continue;
            }
            QWidget* widget = pane == 2
                                  ? splitter->widget(1)
                                  : static_cast<QSplitter*>(splitter->widget(0))->widget(pane);
            text = static_cast<QTextEdit*>(widget)->toPlainText().toStdString();
        }
    });
    return text;
}

// The comparison window opened after the given ones, or null.
QWidget* newComparisonWindow(const std::set<QWidget*>& before) {
    QWidget* found = nullptr;
    // Looks repeatedly, because the window need not be there yet when the command returns. If the
    // wait ends without one, found is still null and callers must check it.
    waitFor([&] {
        for (QWidget* window : comparisonWindows()) {
            if (before.count(window) == 0) {
                found = window;
            }
        }
        return found != nullptr;
    });
    return found;
}

void hide(QWidget* window) {
    onGui([window] { window->hide(); });
}

TEST_F(ConsoleScriptsTest, NumberedFilesAreFoundByTheirNameRules) {
    // An empty script or expected means that no such file is to be found.
    struct Case {
        std::vector<std::string> files;
        int number;
        std::string script;
        std::string expected;
    };
    // The cases pin down these rules: a file in the working directory wins over one in input/ or
    // output/; input-1.txt wins over input-10.txt for number 1, though input-10.txt is taken when
    // it is alone; a name that holds both input-1 and expected-output-1 counts as a script and not
    // as expected output; the endings .md and .text do not count; and number 6 does not match
    // input-5.txt.
    const Case cases[] = {
        {{"input/input-3.txt", "output/expected-output-3.txt"},
         3,
         "./input/input-3.txt",
         "./output/expected-output-3.txt"},
        {{"input-1.txt", "input/input-1.txt"}, 1, "./input-1.txt", ""},
        {{"input/input-10.txt", "input/input-1.txt"}, 1, "./input/input-1.txt", ""},
        {{"input/input-10.txt"}, 1, "./input/input-10.txt", ""},
        {{"input-1-expected-output-1.txt"}, 1, "./input-1-expected-output-1.txt", ""},
        {{"input-2.txt", "input-2.md", "expected-output-2.text"}, 2, "./input-2.txt", ""},
        {{"output/expected-output-4.txt", "expected-output-4.txt"},
         4,
         "",
         "./expected-output-4.txt"},
        {{"input/input-5.txt"}, 6, "", ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so files of an earlier case cannot satisfy a later one.
        TempFolder caseFolder;
        setCurrentDirectory(caseFolder.path);
        for (const std::string& file : c.files) {
            caseFolder.write(file, "x\n");
        }
        std::string script;
        std::string expected;
        tolvanelib::findNumberedTestFiles(c.number, script, expected);
        // The first file name labels the case in a failure, so each case needs at least one file.
        EXPECT_EQ(script, c.script) << c.files[0];
        EXPECT_EQ(expected, c.expected) << c.files[0];
    }
    // The last case's folder went out of scope with the loop; the fixture's own lasts until the
    // test is over.
    setCurrentDirectory(folder.path);
}

TEST_F(ConsoleScriptsTest, CtrlDigitFeedsTheScriptInOrderWithTheOutput) {
    // The last line has no line break and must still be delivered as a line.
    folder.write("input/input-3.txt", "first\nsecond");
    pressKey(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(console()->hasInputScript());
    EXPECT_EQ(documentText(), "") << "the digit is not typed";
    std::string line;
    for (std::string expected : {"first", "second"}) {
        std::cout << "> " << std::flush;
        // Nobody types here: the script answers each read, and the line it gives is shown after
        // the prompt as if it had been typed.
        std::getline(std::cin, line);
        EXPECT_EQ(line, expected);
        std::cout << "got " << line << std::endl;
    }
    EXPECT_FALSE(console()->hasInputScript());
    EXPECT_EQ(documentText(), "> first\ngot first\n> second\ngot second\n");
    // Position 2 follows "> ", so this is the "f" of "first", which must have the look of typed
    // input.
    EXPECT_EQ(lookAt(2), look(console()->getUserInputColor(), true));
    std::string all = console()->getAllOutput();
    // Only the end is compared, because the record also holds output from before this test. The
    // script's lines must be in it along with the program's own.
    EXPECT_TRUE(endsWith(all, "> first\ngot first\n> second\ngot second\n")) << all;
}

TEST_F(ConsoleScriptsTest, ANewScriptReplacesThePendingLinesOfTheLastOne) {
    std::string one = folder.write("one.txt", "a\nb\nc\n");
    std::string two = folder.write("two.txt", "x\n");
    console()->loadInputScript(one);
    std::string line;
    std::getline(std::cin, line);
    EXPECT_EQ(line, "a");
    // "b" and "c" are still pending here and must be dropped, so the next read gets "x".
    console()->loadInputScript(two);
    console()->loadInputScript(folder.path + "/missing.txt");
    // Neither read nor waited on: the pending lines stay.
    std::string pipe = folder.path + "/pipe.txt";
    // Opening a pipe for reading blocks until something opens it for writing, so a loader that
    // simply opened it would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    console()->loadInputScript(pipe);
    // A directory exists but is no script either, and "x" must survive this as well.
    console()->loadInputScript(folder.path);
    std::getline(std::cin, line);
    EXPECT_EQ(line, "x");
    EXPECT_FALSE(console()->hasInputScript());
}

TEST_F(ConsoleScriptsTest, ScriptDialogLoadsTheChosenFile) {
    std::string script = folder.write("script.txt", "from the dialog\n");
    std::string title;
    {
        DialogAnswers answers({[&](QWidget* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            title = fileDialog->windowTitle().toStdString();
            fileDialog->selectFile(QString::fromStdString(script));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(fileDialog, "accept");
        }});
        trigger(toolbarItem("Load Input Script..."));
    }
    EXPECT_EQ(title, "Select an input script file");
    std::string line;
    // Returns without typing only if the dialog really loaded the script.
    std::getline(std::cin, line);
    EXPECT_EQ(line, "from the dialog");
}

TEST_F(ConsoleScriptsTest, CompareDialogComparesAtOnce) {
    std::cout << "compared now" << std::endl;
    // The expected file is the record itself, taken after the last print, so both sides are equal
    // and the window must report no differences.
    std::string expected = folder.write("expected.txt", console()->getAllOutput());
    std::set<QWidget*> before = comparisonWindows();
    {
        DialogAnswers answers({[&](QWidget* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            EXPECT_EQ(fileDialog->windowTitle().toStdString(), "Select an expected output file");
            fileDialog->selectFile(QString::fromStdString(expected));
            QMetaObject::invokeMethod(fileDialog, "accept");
        }});
        triggerMenuItem("File", "Compare Output...");
    }
    QWidget* window = newComparisonWindow(before);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(paneText(window, 2), "Differences:\nNo differences found\n");
    EXPECT_NE(paneText(window, 0).find("  Expected Output:\n"), std::string::npos);
    EXPECT_NE(paneText(window, 1).find("  Your Output:\n"), std::string::npos);
    hide(window);
}

TEST_F(ConsoleScriptsTest, AMissingExpectedFileIsShownAsSuch) {
    std::set<QWidget*> before = comparisonWindows();
    // An empty path still opens the window; the left pane says that the file was not found, with
    // nothing after the colon because the name is empty.
    console()->compareOutput("");
    QWidget* window = newComparisonWindow(before);
    ASSERT_NE(window, nullptr);
    std::string left = paneText(window, 0);
    EXPECT_NE(left.find("Expected Output:\n"), std::string::npos) << left;
    EXPECT_TRUE(endsWith(left, "  File not found: \n")) << left;
    hide(window);
}

TEST_F(ConsoleScriptsTest, AnExpectedFileThatIsNotARegularFileIsReported) {
    std::string pipe = folder.path + "/expected.txt";
    // The path exists but is a pipe, so a test for existence alone would accept it and the read
    // could block.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::set<QWidget*> before = comparisonWindows();
    std::string message;
    {
        DialogAnswers answers({[&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            message = box->text().toStdString();
            box->accept();
        }});
        console()->compareOutput(pipe);
        EXPECT_EQ(answers.shown(), 1);
    }
    EXPECT_EQ(message, "input file not found or cannot be opened: " + pipe);
    // The message box takes the place of the comparison window.
    EXPECT_EQ(comparisonWindows(), before);
}

// A stand-in for the program's main thread, ended by the test.
class FakeProgram {
public:
    // The thread does nothing but wait for _end. Its lambda captures this, so the object must
    // outlive the thread.
    FakeProgram() {
        _thread = GThread::runInNewThreadAsync([this] { waitFor([this] { return _end.load(); }); },
                                               "fake program");
    }

    GThread* thread() const { return _thread; }

    // Returns once the thread has stopped or the wait gives up; call it before the object is
    // destroyed.
    void end() {
        _end = true;
        waitFor([this] { return !_thread->isRunning(); });
    }

private:
    // Atomic because the test's thread sets it while the fake program's thread keeps reading it.
    std::atomic<bool> _end{false};
    GThread* _thread;
};

TEST_F(ConsoleScriptsTest, TheWaiterComparesOnceTheProgramEnds) {
    struct Case {
        std::string extraExpected;
        bool differs;
    };
    // Two rounds, one with matching output and one where the file asks for an extra line. The set
    // of earlier windows is taken anew each time.
    for (const Case& c : {Case{"", false}, Case{"a line never printed\n", true}}) {
        FakeProgram program;
        std::set<QWidget*> before = comparisonWindows();
        std::atomic<bool> done(false);
        std::string expectedFile = folder.path + "/expected.txt";
        // The call blocks until the program has ended, so it needs its own thread while the test
        // goes on printing.
        std::thread waiter([&] {
            tolvanelib::compareOutputWhenFinished(console(), program.thread(), expectedFile);
            done = true;
        });
        std::cout << "printed while the program runs" << std::endl;
        // Written after the waiter has started, so the comparison is right only if both the file
        // and the output are read after the program's end.
        writeEntireFile(expectedFile, console()->getAllOutput() + c.extraExpected);
        EXPECT_FALSE(done) << "the waiter waits for the program";
        // The program has to end before the join; the other way round, the waiter would wait for
        // the program and the test for the waiter.
        program.end();
        waiter.join();
        QWidget* window = newComparisonWindow(before);
        ASSERT_NE(window, nullptr);
        std::string differences = paneText(window, 2);
        // Both sides are truth values: the message must be missing exactly when differs is true.
        // The next check is its counterpart, with the extra line listed only then.
        EXPECT_EQ(differences.find("No differences found") == std::string::npos, c.differs)
            << differences;
        EXPECT_EQ(differences.find("EXPECTED < a line never printed") != std::string::npos,
                  c.differs)
            << differences;
        hide(window);
    }
}

TEST_F(ConsoleScriptsTest, WithoutAProgramTheWaiterEndsAtOnce) {
    std::set<QWidget*> before = comparisonWindows();
    // Called on the test's own thread, since with a null program there is nothing to wait for. It
    // must return without opening a window.
    tolvanelib::compareOutputWhenFinished(console(), nullptr, folder.path + "/none.txt");
    EXPECT_EQ(comparisonWindows(), before);
}

} // namespace
