// The game's solver beside the puzzle generator's independent search, on the tiles of every
// shipped puzzle in the same run; the table at the end gives the ratio per puzzle.
#include "solver.h"
#include "solutioncounter.h"
#include "support/shippedpuzzles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Registration and report meet only through these prefixes. main registers each puzzle under both,
// and Finalize finds a solver row by the first and its partner by the second, so neither may begin
// with the other.
const char* const SOLVER = "solver/";
const char* const INDEPENDENT = "independent/";

// The first four pieces of each line: the labels, without the orientation.
std::vector<puzzlegen::Labels> readLabels(const std::string& path) {
    std::vector<puzzlegen::Labels> labels;
    for (const std::string& line : stringSplit(readEntireFile(path), "\n")) {
        // A line must hold at least four pieces separated by single spaces; later pieces are
        // ignored.
        Vector<std::string> pieces = stringSplit(line, " ");
        labels.push_back({pieces[0], pieces[1], pieces[2], pieces[3]});
    }
    return labels;
}

void solve(benchmark::State& state, Vector<Tile> tiles, int expected) {
    for (auto _ : state) {
        // Board and result list are made anew in each iteration, so no iteration starts with
        // placed tiles or earlier solutions. Making them is part of the measured time.
        Grid<Tile> board(3, 3);
        Vector<Grid<Tile>> solutions;
        findAllSolutions(tiles, board, 0, 0, solutions);
        if (solutions.size() != expected) {
            // This marks the run as failed but does not leave the function.
            state.SkipWithError("wrong number of solutions");
        }
        benchmark::DoNotOptimize(solutions);
    }
}

void countIndependently(benchmark::State& state, std::vector<puzzlegen::Labels> labels,
                        int expected) {
    for (auto _ : state) {
        // The labels were read at registration, so only the search is timed. It must reach the
        // same count as the solver does for this puzzle.
        long long count = puzzlegen::countSolutions(labels);
        if (count != expected) {
            state.SkipWithError("wrong number of solutions");
        }
        benchmark::DoNotOptimize(count);
    }
}

// Prints the usual table, then each puzzle's solver time over the independent search's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs arrive in batches as benchmarks finish. The usual rows are printed first, then the
    // times are kept for Finalize; a repeated name keeps its last time.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // In the unit the benchmarks were registered with.
            microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %14s %14s %8s\n", "puzzle", "solver", "independent", "ratio");
        double solverTotal = 0;
        double independentTotal = 0;
        for (const auto& [name, time] : microseconds) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. It skips the independent search's rows.
            if (name.rfind(SOLVER, 0) != 0) {
                continue;
            }
            std::string puzzle = name.substr(std::string(SOLVER).size());
            // "solver/abc" leaves "abc", which leads to "independent/abc". A baseline that did not
            // run is inserted as 0; inserting into a map leaves the loop's iterator valid.
            double baseline = microseconds[INDEPENDENT + puzzle];
            std::printf("%-34s %11.1f us %11.1f us %7.2fx\n", puzzle.c_str(), time, baseline,
                        time / baseline);
            solverTotal += time;
            independentTotal += baseline;
        }
        // This is the ratio of the sums, so slow puzzles weigh more: 10 over 20 and 300 over 100
        // give 310 / 120 = 2.58, not the mean 1.75.
        std::printf("%-34s %11.1f us %11.1f us %7.2fx\n", "all puzzles", solverTotal,
                    independentTotal, solverTotal / independentTotal);
    }

private:
    std::map<std::string, double> microseconds;
};

} // namespace

int main(int argc, char** argv) {
    for (const ShippedPuzzle& puzzle : shippedPuzzles()) {
        // Both searches get their tiles from the same file, read here before any timing starts.
        Vector<Tile> tiles = readTiles(puzzle.path());
        benchmark::RegisterBenchmark((SOLVER + puzzle.name()).c_str(), solve, tiles,
                                     puzzle.solutions)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((INDEPENDENT + puzzle.name()).c_str(), countIndependently,
                                     readLabels(puzzle.path()), puzzle.solutions)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
