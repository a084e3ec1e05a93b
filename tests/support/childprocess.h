// Runs a program as a child process and collects how it ends: exit status or
// signal, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/machineload.h"

extern char** environ;

namespace childprocess {

// A child's time on an idle machine; it grows with the machine's load (see outOfTime).
const int CHILD_TIMEOUT_MS = 60000;

// At most this many copies of a child run at the same time.
const int MAX_CONCURRENT_RUNS = 20;

// How many times each case of a table runs: twice, or TOLVANE_TEST_RUNS times when the stress
// run sets it to hunt rare races.
inline int runsPerCase() {
    const char* runs = std::getenv("TOLVANE_TEST_RUNS");
    int count = runs ? std::atoi(runs) : 0;
    return count > 0 ? count : 2;
}

// The children of this process running now.
inline std::atomic<int> childrenRunning{0};

struct ChildResult {
    bool exited = false;
    int exitStatus = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

// The child's environment: this process's, then the settings of `settings` (separated by
// blanks), which win: NAME=VALUE sets a variable, -NAME removes it.
inline std::vector<std::string> childEnvironment(const std::string& settings) {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::istringstream words(settings);
    for (std::string setting; words >> setting;) {
        if (setting[0] == '-') {
            removed.push_back(setting.substr(1) + "=");
        } else {
            removed.push_back(setting.substr(0, setting.find('=') + 1));
            added.push_back(setting);
        }
    }
    std::vector<std::string> result;
    for (char** entry = environ; *entry; entry++) {
        std::string variable = *entry;
        bool dropped = std::any_of(removed.begin(), removed.end(), [&](const std::string& prefix) {
            return variable.compare(0, prefix.size(), prefix) == 0;
        });
        if (!dropped) {
            result.push_back(variable);
        }
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

inline std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(&word[0]);
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Whether a child started at `start` has had its time: CHILD_TIMEOUT_MS stretched by the
// machine's slowdown, which is read only once the idle machine's time is up, and again at each
// later look, so that a load that grew meanwhile still counts.
inline bool outOfTime(std::chrono::steady_clock::time_point start, double* limitMs) {
    double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (elapsedMs <= CHILD_TIMEOUT_MS) {
        return false;
    }
    *limitMs = CHILD_TIMEOUT_MS * machineload::slowdown(childrenRunning);
    return elapsedMs > *limitMs;
}

// The end of a child's stream, which may hold a line for each of thousands of steps before it.
inline std::string ending(const std::string& text) {
    return text.substr(text.size() - std::min<size_t>(text.size(), 2000));
}

// How far a child's stream got: its number of lines and the last one that is not empty,
// finished or not.
inline std::string progress(std::string text) {
    size_t lines = std::count(text.begin(), text.end(), '\n');
    text.erase(text.find_last_not_of('\n') + 1);
    // rfind's npos + 1 is 0: a single line is its own last.
    return std::to_string(lines) + " lines, the last \"" + text.substr(text.rfind('\n') + 1, 300) +
           "\"";
}

// How a child runs besides its command line; the defaults run it plain.
struct ChildOptions {
    // Once the child's standard error (its output, with joinedStreams) holds this text
    // triggerCount times, the child gets a line on standard input; without a trigger it gets
    // `input` (if any) and its standard input is closed at once.
    std::string inputTrigger;
    int triggerCount = 1;
    // A line for each time the trigger appears, up to triggerCount, instead of one at the end.
    bool linePerTrigger = false;
    // See childEnvironment.
    std::string environment;
    std::string input;
    // Bytes; replaces the child's stack limit, of which its threads take their size.
    rlim_t stackLimit = 0;
    // Standard error goes into standard output's pipe, as `program >file 2>&1` sends both to
    // one file: `out` holds both in the order written, and `err` stays empty.
    bool joinedStreams = false;
    // Standard output goes to a regular file instead of a pipe, as `program >file` sends it; `out`
    // holds what the file holds once the child has ended.
    bool outputToFile = false;
    // Once the trigger is seen, this signal goes to the child from this process, as `kill` from a
    // shell sends it, instead of a line.
    int signalOnTrigger = 0;
};

inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        count++;
    }
    return count;
}

// A new empty file in the temporary folder, already removed from it: only the descriptor names it.
inline int unlinkedTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/child-output-XXXXXX";
    int file = mkostemp(&path[0], O_CLOEXEC);
    if (file < 0) {
        ADD_FAILURE() << "mkostemp: " << std::strerror(errno);
        return -1;
    }
    unlink(path.c_str());
    return file;
}

inline std::string contentsOf(int file) {
    std::string text;
    char buffer[65536];
    off_t at = 0;
    for (ssize_t count; (count = pread(file, buffer, sizeof buffer, at)) > 0; at += count) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// As a terminal starts a program, whatever this process ignores.
const int DEFAULT_SIGNALS[] = {SIGPIPE, SIGINT, SIGTERM, SIGHUP};

// Starts argv[0] with `streams` as its standard input, output and error. The spawn shares this
// process's memory until the exec instead of copying its page tables as a fork does, a copy of a
// large, threaded process that the stress run's thousands of children would each pay for.
inline pid_t spawnChild(std::vector<char*>& argv, std::vector<char*>& envp, const int streams[3]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream < 3; stream++) {
        posix_spawn_file_actions_adddup2(&actions, streams[stream], stream);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : DEFAULT_SIGNALS) {
        sigaddset(&defaults, number);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

// The same with the child's stack limit replaced, which a spawn cannot set.
inline pid_t forkChild(std::vector<char*>& argv, std::vector<char*>& envp, const int streams[3],
                       const rlimit& stack) {
    pid_t pid = fork();
    if (pid == 0) {
        for (int number : DEFAULT_SIGNALS) {
            signal(number, SIG_DFL);
        }
        setrlimit(RLIMIT_STACK, &stack);
        for (int stream = 0; stream < 3; stream++) {
            dup2(streams[stream], stream);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Collects standard output and error until the child closes both, and gives
// its standard input as `options` say. Safe to call from several threads: the
// child does nothing but set up its streams and limit and exec.
inline ChildResult runChild(std::vector<std::string> command, const ChildOptions& options) {
    std::vector<std::string> variables = childEnvironment(options.environment);
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = pointersTo(variables);
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
        pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    // A child that ends before it takes its input must not end this process too.
    signal(SIGPIPE, SIG_IGN);
    rlimit stack = {};
    getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur =
        options.stackLimit > 0 ? std::min(options.stackLimit, stack.rlim_max) : stack.rlim_cur;
    const int outputFile = options.outputToFile ? unlinkedTemporaryFile() : -1;
    const int streams[3] = {inPipe[0], outputFile >= 0 ? outputFile : outPipe[1],
                            options.joinedStreams ? outPipe[1] : errPipe[1]};
    pid_t pid = options.stackLimit > 0 ? forkChild(argv, envp, streams, stack)
                                       : spawnChild(argv, envp, streams);
    if (pid < 0) {
        ADD_FAILURE() << "could not start " << argv[0] << ": " << std::strerror(errno);
        for (int end :
             {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1], outputFile}) {
            if (end >= 0) {
                close(end);
            }
        }
        return {};
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    const std::string& trigger = options.inputTrigger;
    if (trigger.empty()) {
        // Small enough for the pipe's buffer, so it never waits for the child.
        if (!options.input.empty() &&
            write(inPipe[1], options.input.data(), options.input.size()) < 0) {
            ADD_FAILURE() << "write: " << std::strerror(errno);
        }
        close(inPipe[1]);
        inPipe[1] = -1;
    }

    ChildResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    const std::string& watched = options.joinedStreams ? result.out : result.err;
    const size_t wanted = static_cast<size_t>(options.triggerCount);
    size_t linesSent = 0;
    childrenRunning++;
    auto start = std::chrono::steady_clock::now();
    double limitMs = CHILD_TIMEOUT_MS;
    int open = 2;
    while (open > 0 && !outOfTime(start, &limitMs)) {
        if (poll(fds, 2, 100) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[i]->append(buffer, count);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                open--;
            }
        }
        if (inPipe[1] >= 0 && options.signalOnTrigger != 0) {
            if (occurrences(watched, trigger) >= wanted) {
                kill(pid, options.signalOnTrigger);
                close(inPipe[1]);
                inPipe[1] = -1;
            }
        } else if (inPipe[1] >= 0) {
            size_t seen = occurrences(watched, trigger);
            size_t due = options.linePerTrigger ? std::min(seen, wanted) : seen >= wanted ? 1 : 0;
            for (; linesSent < due && write(inPipe[1], "quit\n", 5) == 5; linesSent++) {
            }
            if (seen >= wanted) {
                close(inPipe[1]);
                inPipe[1] = -1;
            }
        }
    }
    if (inPipe[1] >= 0) {
        close(inPipe[1]);
    }
    if (open > 0) {
        // Slow or hung: how far it got tells them apart.
        ADD_FAILURE() << "child did not end in time (" << static_cast<int>(limitMs / 1000)
                      << " s); stdout so far: " << progress(result.out)
                      << (options.joinedStreams ? "; its end:\n" + ending(result.out)
                                                : "; stderr so far:\n" + ending(result.err));
        kill(pid, SIGKILL);
    }
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    childrenRunning--;
    result.exited = WIFEXITED(status);
    result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (outputFile >= 0) {
        result.out = contentsOf(outputFile);
        close(outputFile);
    }
    return result;
}

// Once its standard error holds inputTrigger, the child gets a line on standard input; see
// ChildOptions.
inline ChildResult runChild(std::vector<std::string> command, const std::string& inputTrigger,
                            const std::string& environment = "", const std::string& input = "",
                            rlim_t stackLimit = 0) {
    return runChild(std::move(command),
                    {inputTrigger, 1, false, environment, input, stackLimit, false});
}

// Runs the same child `count` times, up to MAX_CONCURRENT_RUNS of them at once.
inline std::vector<ChildResult> runChildren(int count, const std::vector<std::string>& command,
                                            const ChildOptions& options) {
    std::vector<ChildResult> results(count);
    std::atomic<int> next(0);
    std::vector<std::thread> runners;
    for (int k = 0; k < std::min(count, MAX_CONCURRENT_RUNS); k++) {
        runners.emplace_back([&] {
            for (int run = next++; run < count; run = next++) {
                results[run] = runChild(command, options);
            }
        });
    }
    for (std::thread& runner : runners) {
        runner.join();
    }
    return results;
}

inline std::vector<ChildResult> runChildren(int count, const std::vector<std::string>& command,
                                            const std::string& inputTrigger,
                                            const std::string& environment = "",
                                            rlim_t stackLimit = 0) {
    return runChildren(count, command,
                       {inputTrigger, 1, false, environment, "", stackLimit, false});
}

} // namespace childprocess
