#pragma once

// Lines that several writers print at once, each numbered in its writer's
// order, and the check that a text holds each of them whole and once; lines
// that several readers read at once, and the check that each went to one of
// them whole.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace threadlines {

// How many numbered lines each writer, named by its lines' prefix, printed.
using Writers = std::map<std::string, int>;

// Runs write(t) for each t below count on threads that start together, and
// waits for them all.
inline void runTogether(int count, const std::function<void(int)>& write) {
    std::atomic<int> ready(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < count; t++) {
        threads.emplace_back([&, t] {
            ready++;
            while (ready < count) {
                std::this_thread::yield();
            }
            write(t);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// The writer's numbered lines, each in several writes, every other one ended
// by std::endl and the rest by a newline.
inline void writeLines(std::ostream& stream, const std::string& writer, int lines) {
    for (int i = 0; i < lines; i++) {
        stream << writer << " " << i;
        if (i % 2 == 0) {
            stream << std::endl;
        } else {
            stream << '\n';
        }
    }
}

// The number of faults and the first ten of them; empty when there are none.
inline std::string report(const std::vector<std::string>& faults) {
    std::string text = std::to_string(faults.size()) + " faults";
    for (std::size_t i = 0; i < faults.size() && i < 10; i++) {
        text += "\n  " + faults[i];
    }
    return faults.empty() ? "" : text;
}

// What a text must hold of each writer's lines, each whole, once and in its
// writer's order: all of them, or, when the program's end stopped the writers
// partway, any of them.
enum class Expected { all, cutShort };

// A line is a writer's prefix, a blank and its number. Any other line that
// names a writer is a torn one. Lines that name none (a warning of Qt's on
// standard error) are not the writers' business.
inline std::string faultsIn(const std::string& text, const Writers& writers,
                            Expected expected = Expected::all) {
    const bool all = expected == Expected::all;
    std::map<std::string, int> next;
    std::vector<std::string> faults;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::size_t blank = line.rfind(' ');
        std::string prefix = blank == std::string::npos ? line : line.substr(0, blank);
        std::string number = blank == std::string::npos ? "" : line.substr(blank + 1);
        bool numbered =
            !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
        auto writer = writers.find(prefix);
        if (writer == writers.end() || !numbered) {
            bool namesWriter = false;
            for (const auto& [name, count] : writers) {
                namesWriter = namesWriter || line.find(name) != std::string::npos;
            }
            if (namesWriter) {
                faults.push_back("torn: '" + line + "'");
            }
            continue;
        }
        int due = next[prefix];
        int found = std::stoi(number);
        if (all ? found != due : found < due) {
            faults.push_back("'" + line + "' where '" + prefix + " " + std::to_string(due) +
                             "' was due");
        }
        next[prefix] = found + 1;
    }
    for (const auto& [name, count] : writers) {
        if (all && next[name] != count) {
            faults.push_back(name + ": " + std::to_string(next[name]) + " lines of " +
                             std::to_string(count));
        }
    }
    return report(faults);
}

// The numbered line of an input script: its number, a blank and a run of x,
// some runs longer than a stream buffer's 4096 characters.
inline std::string scriptLine(int number) {
    std::size_t run = number % 97 == 0 ? 5000 + number : number % 40;
    return std::to_string(number) + " " + std::string(run, 'x');
}

// One line from in: by getline, or by words, its number and then the rest.
inline std::string readScriptLine(std::istream& in, bool byWords) {
    std::string rest;
    if (!byWords) {
        return std::getline(in, rest) ? rest : "<failed>";
    }
    int number = -1;
    in >> number;
    return std::getline(in, rest) ? std::to_string(number) + rest : "<failed>";
}

// Reads count lines from in on `readers` threads that start together; with
// mixed, every other read of each is by words. Returns each reader's lines.
inline std::vector<std::vector<std::string>> readTogether(std::istream& in, int readers, int count,
                                                          bool mixed) {
    std::vector<std::vector<std::string>> read(readers);
    std::atomic<int> left(count);
    runTogether(readers, [&](int r) {
        for (int i = 0; left-- > 0; i++) {
            read[r].push_back(readScriptLine(in, mixed && i % 2 == 1));
        }
    });
    return read;
}

// Each of the script's first count lines must have gone to one reader,
// whole, and each reader's lines must be in the script's order.
inline std::string readFaultsIn(const std::vector<std::vector<std::string>>& read, int count) {
    std::vector<int> times(count);
    std::vector<std::string> faults;
    for (std::size_t r = 0; r < read.size(); r++) {
        int last = -1;
        for (const std::string& line : read[r]) {
            int number = std::atoi(line.c_str());
            if (number < 0 || number >= count || line != scriptLine(number)) {
                faults.push_back("reader " + std::to_string(r) + " read '" + line.substr(0, 60) +
                                 "'");
                continue;
            }
            times[number]++;
            if (number <= last) {
                faults.push_back("reader " + std::to_string(r) + " read line " +
                                 std::to_string(number) + " after " + std::to_string(last));
            }
            last = number;
        }
    }
    for (int number = 0; number < count; number++) {
        if (times[number] != 1) {
            faults.push_back("line " + std::to_string(number) + " read " +
                             std::to_string(times[number]) + " times");
        }
    }
    return report(faults);
}

} // namespace threadlines
