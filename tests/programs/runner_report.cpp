// A program with passing, failing, throwing and leaking tests that runs them
// through the test runner:
//   runner_report <none|all|menu> <console|window|both|silent>
// It prints "returned: " and the runner's result, then ends. Built twice:
// runner_report_console includes the console header and so reports through
// the graphical console.
#ifdef WITH_CONSOLE
#include "console/console.h"
#endif

#include <iostream>
#include <list>
#include <stdexcept>
#include <string>

#include "graphics/gwindow.h"
#include "graphics/qtgui.h"
#include "system/error.h"
#include "testing/memorydiagnostics.h"
#include "testing/simpletest.h"

// A type whose objects the runner counts; its report names it "Counted".
class Counted {
public:
    Counted() { MemoryDiagnostics::recordNew(typeid(Counted)); }
    ~Counted() { MemoryDiagnostics::recordDelete(typeid(Counted)); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

namespace {

const int COUNTED_SENTINEL = MemoryDiagnostics::registerSentinel(typeid(Counted));

// Kept to the end, so the counts say "leaked" while nothing really is; never
// destroyed, as the counts are gone by then.
std::list<Counted>& kept = *new std::list<Counted>;

int quietly() {
    return 1;
}

} // namespace

PROVIDED_TEST("passes") {
    EXPECT_EQUAL(2 + 2, 4);
}

PROVIDED_TEST("EXPECT fails") {
    EXPECT(quietly() > 2);
}

PROVIDED_TEST("EXPECT_EQUAL fails") {
    EXPECT_EQUAL(std::string("a<b & c"), "abc");
}

PROVIDED_TEST("EXPECT_ERROR fails") {
    EXPECT_ERROR(quietly());
}

PROVIDED_TEST("EXPECT_NO_ERROR fails") {
    EXPECT_NO_ERROR(error("boom"));
}

PROVIDED_TEST("calls error") {
    error("boom");
}

PROVIDED_TEST("throws a standard exception") {
    throw std::out_of_range("index 9");
}

PROVIDED_TEST("throws an int") {
    throw 42;
}

PROVIDED_TEST("leaks") {
    addDetail("made two");
    kept.emplace_back();
    kept.emplace_back();
}

PROVIDED_TEST("deletes once too often") {
    MemoryDiagnostics::recordDelete(typeid(Counted));
}

PROVIDED_TEST("a name of thirty characters..") {
    std::cout << "written";
}

PROVIDED_TEST("adds details") {
    addDetail("first");
    addDetail("");
    addDetail("third");
}

int studentMain() {
    QtGui* gui = QtGui::instance();
    std::string choiceName = gui->getArgv()[1];
    std::string whereName = gui->getArgv()[2];
    Choice choice = choiceName == "none"  ? CHOICE_NONE
                    : choiceName == "all" ? CHOICE_ALL
                                          : CHOICE_MENU;
    Where where = whereName == "console"  ? WHERE_CONSOLE
                  : whereName == "window" ? WHERE_WINDOW
                  : whereName == "both"   ? WHERE_BOTH
                                          : static_cast<Where>(3);
    bool result = runSimpleTests(choice, where);
    std::cout << "returned: " << result << std::endl;
    (void)COUNTED_SENTINEL;
    exitGraphics();
}
