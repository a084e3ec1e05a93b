// How much longer than on an idle machine a timed step of a test may take: the tests share the
// machine with each other, with the children they run and with whatever else it does.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sched.h>

namespace machineload {

// TOLVANE_TIMEOUT_SCALE, which CTest sets from the preset's factor for every TIMEOUT (the
// sanitizers run several times slower); 1 without it.
inline int timeoutScale() {
    const char* scale = std::getenv("TOLVANE_TIMEOUT_SCALE");
    int factor = scale ? std::atoi(scale) : 0;
    return factor > 0 ? factor : 1;
}

// The processors this process may run on, as `taskset` or a container's limit leaves them, not
// all those of the machine.
inline int processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return 1;
    }
    return std::max(1, CPU_COUNT(&allowed));
}

// The timeout scale times the tasks waiting for each processor, never less than it: the load
// average, or the tasks this process has just started itself when they are more (the average
// takes a minute to see them).
inline double slowdown(int tasksStarted = 0) {
    double load = 0;
    getloadavg(&load, 1);
    double processors = machineload::processors();
    return timeoutScale() * std::max(1.0, std::max(load, double(tasksStarted)) / processors);
}

} // namespace machineload
