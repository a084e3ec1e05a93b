#pragma once

// Lines that several writers print at once, each numbered in its writer's
// order, and the check that a text holds each of them whole and once.
#include <atomic>
#include <functional>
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

} // namespace threadlines
