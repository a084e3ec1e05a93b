// Text functions beside plain standard-library code doing the same work.
// Each size family is fitted for its growth (the "_BigO" rows).

#include "io/filelib.h"
#include "util/diff.h"
#include "util/stringutils.h"
#include "util/strlib.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 1,048,576 bytes; the text and file sizes at the end are fractions and multiples of it.
const int MEGABYTE = 1 << 20;

// Lines of about forty bytes, words separated by commas, each line distinct.
std::string makeText(int bytes) {
    std::string text;
    // The loop stops at the first line that reaches the wanted size, so the text may run over by
    // less than one line: 100 bytes asked for gives three lines of 38, or 114. The spare 64 bytes
    // hold that excess without a reallocation, as a line has 37 bytes plus its number's digits.
    text.reserve(bytes + 64);
    for (int i = 0; static_cast<int>(text.size()) < bytes; i++) {
        text += "line " + std::to_string(i) + ",alpha,beta,gamma,delta,epsilon\n";
    }
    return text;
}

std::string makeLines(int count, const std::string& word, int changeEvery) {
    std::string text;
    for (int i = 0; i < count; i++) {
        bool changed = changeEvery > 0 && i % changeEvery == changeEvery / 2;
        text += (changed ? "changed " : word) + std::to_string(i) + " of the output\n";
    }
    return text;
}

// The delimiter must not be empty, or the search would find it at the same position for ever.
// Empty pieces inside the text are kept but one at the end is dropped: "a,,b," gives "a", "" and
// "b".
std::vector<std::string> splitWithStd(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    std::string::size_type pos = 0;
    for (std::string::size_type found; (found = text.find(delimiter, pos)) != std::string::npos;
         pos = found + delimiter.size()) {
        pieces.push_back(text.substr(pos, found - pos));
    }
    if (pos < text.size()) {
        pieces.push_back(text.substr(pos));
    }
    return pieces;
}

std::string replaceWithStd(const std::string& text, const std::string& old,
                           const std::string& replacement) {
    std::string result;
    std::string::size_type pos = 0;
    // The search goes on in the source behind each match, so inserted text is never searched
    // again, even if it contains the old string. "aaa" with "aa" replaced by "b" gives "ba". The
    // old string must not be empty, as pos would then stand still.
    for (std::string::size_type found; (found = text.find(old, pos)) != std::string::npos;
         pos = found + old.size()) {
        result.append(text, pos, found - pos);
        result += replacement;
    }
    // The rest after the last match, or the whole text if there was none. pos may equal the length
    // here, which appends nothing.
    result.append(text, pos, std::string::npos);
    return result;
}

// What any line comparison must do: split both texts and compare line pairs.
int compareLinesWithStd(const std::string& a, const std::string& b) {
    std::istringstream inA(a);
    std::istringstream inB(b);
    std::vector<std::string> linesA;
    std::vector<std::string> linesB;
    for (std::string line; std::getline(inA, line);) {
        linesA.push_back(line);
    }
    for (std::string line; std::getline(inB, line);) {
        linesB.push_back(line);
    }
    int differing = 0;
    // Lines are paired by position, without finding the place again after an insertion: "a", "b"
    // against "x", "a", "b" counts 2. Surplus lines of the longer text are not counted.
    for (std::size_t i = 0; i < linesA.size() && i < linesB.size(); i++) {
        differing += linesA[i] != linesB[i];
    }
    return differing;
}

// To be called after the timing loop, when the iteration count is final. The bytes of one
// iteration give the throughput, while the growth is fitted against the benchmark's argument:
// lines for the diffs, bytes for the others.
void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetComplexityN(state.range(0));
}

void BM_DiffNearlyEqual(benchmark::State& state) {
    std::string expected = makeLines(state.range(0), "line ", 0);
    // One line in a hundred differs, and the differences are spread evenly over the text.
    std::string student = makeLines(state.range(0), "line ", 100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(diff::diff(expected, student, 0));
    }
    setBytes(state, expected.size() + student.size());
}

void BM_DiffWhollyDifferent(benchmark::State& state) {
    std::string expected = makeLines(state.range(0), "line ", 0);
    // Each line starts with another word than any expected line, so the two texts have no line in
    // common.
    std::string student = makeLines(state.range(0), "other ", 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(diff::diff(expected, student, 0));
    }
    setBytes(state, expected.size() + student.size());
}

// Uses the same two texts as BM_DiffNearlyEqual, so the gap between the two is what the diff costs
// beyond splitting and comparing by position.
void BM_DiffBaselineStdLineCompare(benchmark::State& state) {
    std::string expected = makeLines(state.range(0), "line ", 0);
    std::string student = makeLines(state.range(0), "line ", 100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compareLinesWithStd(expected, student));
    }
    setBytes(state, expected.size() + student.size());
}

void BM_StringSplit(benchmark::State& state) {
    // Five commas a line make 5n + 1 pieces for n lines. Newlines are not delimiters here, so a
    // line's last word and the next line's start share a piece.
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stringSplit(text, ","));
    }
    setBytes(state, text.size());
}

void BM_SplitBaselineStd(benchmark::State& state) {
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(splitWithStd(text, ","));
    }
    setBytes(state, text.size());
}

void BM_StringReplace(benchmark::State& state) {
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        // The replacement is one byte longer than the match, so the result grows by five bytes a
        // line and cannot simply overwrite the text in place.
        benchmark::DoNotOptimize(stringReplace(text, ",", ";;"));
    }
    setBytes(state, text.size());
}

void BM_ReplaceBaselineStd(benchmark::State& state) {
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(replaceWithStd(text, ",", ";;"));
    }
    setBytes(state, text.size());
}

void BM_ExplodeLines(benchmark::State& state) {
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(stringutils::explodeLines(text));
    }
    setBytes(state, text.size());
}

void BM_ExplodeBaselineStdGetline(benchmark::State& state) {
    std::string text = makeText(state.range(0));
    for (auto _ : state) {
        // The stream's own copy of the text is made inside the loop and counts towards the
        // baseline's time.
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, text.size());
}

// A text file of the benchmark's size in the temporary folder, removed afterwards.
class TemporaryTextFile {
public:
    // The process id keeps programs running at once apart, and the size keeps the sizes apart. Two
    // objects of the same size in one process would share a path, so they must not be alive
    // together; each benchmark holds just one.
    explicit TemporaryTextFile(int bytes)
        : _path(getTempDirectory() + "/tolvane-bench-" + std::to_string(getpid()) + "-" +
                std::to_string(bytes) + ".txt") {
        writeEntireFile(_path, makeText(bytes));
    }
    ~TemporaryTextFile() { deleteFile(_path); }

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

void BM_ReadEntireFile(benchmark::State& state) {
    // Written before the timing starts and deleted when the function returns. The library may call
    // the function several times to settle the iteration count, and each call writes the file
    // anew.
    TemporaryTextFile file(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readEntireFile(file.path()));
    }
    // Asks for the real size, since the text can exceed the argument by part of a line. The file
    // still exists here because its owner lives until the function ends.
    setBytes(state, fileSize(file.path()));
}

void BM_ReadBaselineStdRdbuf(benchmark::State& state) {
    TemporaryTextFile file(state.range(0));
    for (auto _ : state) {
        std::ifstream in(file.path());
        std::ostringstream out;
        out << in.rdbuf();
        // str() copies the collected bytes once more, and that copy is timed too.
        benchmark::DoNotOptimize(out.str());
    }
    setBytes(state, fileSize(file.path()));
}

// Each size doubles the one before, so from 2,500 to 20,000 lines linear work grows 8 times and
// quadratic work 64 times. oAuto picks the curve that fits best.
void diffSizes(benchmark::internal::Benchmark* b) {
    b->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity(benchmark::oAuto);
}

void textSizes(benchmark::internal::Benchmark* b) {
    b->Arg(MEGABYTE / 8)->Arg(MEGABYTE / 4)->Arg(MEGABYTE / 2)->Arg(MEGABYTE);
    b->Complexity(benchmark::oAuto);
}

void fileSizes(benchmark::internal::Benchmark* b) {
    // Multiplied before dividing, all within int: from 1,310,720 up to 10,485,760 bytes.
    b->Arg(10 * MEGABYTE / 8)->Arg(10 * MEGABYTE / 4)->Arg(10 * MEGABYTE / 2)->Arg(10 * MEGABYTE);
    b->Complexity(benchmark::oAuto);
}

} // namespace

// A function and its baseline must use the same size family, or their rows cannot be compared.
BENCHMARK(BM_DiffNearlyEqual)->Apply(diffSizes);
BENCHMARK(BM_DiffWhollyDifferent)->Apply(diffSizes);
BENCHMARK(BM_DiffBaselineStdLineCompare)->Apply(diffSizes);
BENCHMARK(BM_StringSplit)->Apply(textSizes);
BENCHMARK(BM_SplitBaselineStd)->Apply(textSizes);
BENCHMARK(BM_StringReplace)->Apply(textSizes);
BENCHMARK(BM_ReplaceBaselineStd)->Apply(textSizes);
BENCHMARK(BM_ExplodeLines)->Apply(textSizes);
BENCHMARK(BM_ExplodeBaselineStdGetline)->Apply(textSizes);

BENCHMARK(BM_ReadEntireFile)->Apply(fileSizes);
BENCHMARK(BM_ReadBaselineStdRdbuf)->Apply(fileSizes);

BENCHMARK_MAIN();
