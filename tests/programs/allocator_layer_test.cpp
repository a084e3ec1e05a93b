// Runs the programs that use what the library's allocator layer must leave to them: their own
// handler of the signal the layer uses, and malloc_usable_size and fork after a crash inside the
// allocator gave the heap up; and the programs that damage the heap again after that. Every
// damage the allocator finds reports and stops only its thread; every program goes on to its
// normal end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "consolecases.h"
#include "endtexts.h"
#include "support/childprocess.h"
#include "support/threadlines.h"
#include "system/sanitizers.h"

namespace {

using childprocess::ChildResult;
using childprocess::occurrences;

// The report's end, which does not name the program.
const std::string DOUBLE_FREE_REPORT = "*** " + ABORT_LABEL + "\n\n    " + ABORT_DETAILS +
                                       "\n\n*** To get more information about a program crash,\n" +
                                       REPORT_END;

// The program's handler ran some number of times, shown as N when it is above 0.
const std::string HANDLER_RAN = "done, handler ran N times\n";

// What the programs print once their threads are done with the heap.
std::string hundredLines() {
    std::string lines;
    for (int i = 0; i < 100; i++) {
        lines += "line " + std::to_string(i) + "\n";
    }
    return lines;
}

// The twelve threads' lines, each before its damage.
std::string twelveStartLines() {
    std::string lines;
    for (int n = 1; n <= 12; n++) {
        lines += "D" + std::to_string(n) + " start\n";
    }
    return lines;
}

struct Use {
    std::string name;
    std::string out;
    // Threads of the program's whose damage to the heap (a double free, say) the allocator finds:
    // each reports an abort.
    int foundDamages;
};

const Use USES[] = {
    {"own-signal", HANDLER_RAN, 0},
    {"own-signal-after-heap-crash", HANDLER_RAN, 1},
    {"default-signal", "went on\n", 1},
    {"usable-size", "usable sizes fit\n", 1},
    {"fork", "fork answered\n", 1},
    // The later double frees strike the spare heap.
    {"double-frees-2", hundredLines(), 2},
    {"double-frees-3", hundredLines(), 3},
    {"double-frees-5", hundredLines(), 5},
    // Then another thread writes into a block it freed and allocates again: no report.
    {"write-after-free", hundredLines(), 1},
    // The GUI thread prints "tick" lines on standard error all the while.
    {"gui-allocating", hundredLines(), 3},
    // Twelve threads damage the heap in turn while three others allocate and print. All but two
    // are found: a write into a freed block harms nothing but that block, and a block of the
    // heap given up is left where it is when it is freed.
    {"twelve-damages", twelveStartLines(), 10},
};

struct UseCase {
    Use use;
    bool console;
};

void PrintTo(const UseCase& c, std::ostream* out) {
    *out << (c.console ? "console, " : "") << c.use.name;
}

std::string useName(const testing::TestParamInfo<UseCase>& info) {
    std::string name = (info.param.console ? "console_" : "") + info.param.use.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The handler's count, when it is above 0, becomes N.
std::string withCountHidden(std::string out) {
    const std::string before = "done, handler ran ";
    if (out.rfind(before, 0) != 0) {
        return out;
    }
    size_t digits = out.find_first_not_of("0123456789", before.size());
    if (digits == before.size() || std::stol(out.substr(before.size())) <= 0) {
        return out;
    }
    return out.replace(before.size(), digits - before.size(), "N");
}

// The threads that allocate and print all the while, whose numbered lines come between the
// others.
const threadlines::Writers ALLOCATING_THREADS = {
    {"allocating1", 0}, {"allocating2", 0}, {"allocating3", 0}};

// The other lines, which a torn line of theirs spoils; faultsIn finds their own torn lines.
std::string withoutAllocatingLines(const std::string& out) {
    std::string others;
    size_t start = 0;
    for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
        if (out.compare(start, std::strlen("allocating"), "allocating") != 0) {
            others += out.substr(start, end + 1 - start);
        }
        start = end + 1;
    }
    return others + out.substr(start);
}

class AllocatorLayerTest : public testing::TestWithParam<UseCase> {};

TEST_P(AllocatorLayerTest, LeavesTheProgramItsOwn) {
    const UseCase& c = GetParam();
#if defined(TOLVANE_UNDER_ADDRESS_SANITIZER) || defined(TOLVANE_UNDER_THREAD_SANITIZER)
    if (c.use.foundDamages > 0) {
        GTEST_SKIP() << "the sanitizer's allocator reports the double free itself";
    }
#endif
    std::string program = c.console ? "allocator_layer_console" : "allocator_layer";
    childprocess::ChildOptions options;
    options.inputTrigger = c.use.foundDamages > 0 ? REPORT_END : "";
    options.triggerCount = c.use.foundDamages;
    options.linePerTrigger = true;
    std::vector<ChildResult> results = childprocess::runChildren(
        childprocess::runsPerCase(),
        {std::string(TOLVANE_PROGRAMS_DIR) + "/" + program, c.use.name}, options);
    for (size_t run = 0; run < results.size() && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run + 1) + " of " + std::to_string(results.size()));
        const ChildResult& result = results[run];
        EXPECT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(withCountHidden(withoutAllocatingLines(result.out)), c.use.out);
        EXPECT_EQ(
            threadlines::faultsIn(result.out, ALLOCATING_THREADS, threadlines::Expected::cutShort),
            "");
        // A report for each damage found, and none of another crash.
        const auto reports = static_cast<size_t>(c.use.foundDamages);
        EXPECT_EQ(occurrences(result.err, DOUBLE_FREE_REPORT), reports) << result.err;
        EXPECT_EQ(occurrences(result.err, "TOLVANE C++ LIBRARY"), reports) << result.err;
        if (c.use.name == "gui-allocating") {
            EXPECT_NE(result.err.find("tick"), std::string::npos) << result.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Uses, AllocatorLayerTest,
                         testing::ValuesIn(withAndWithoutConsole<UseCase>(USES)), useName);

} // namespace
