#pragma once

// The machine's load average over the last minute, which a benchmark reports beside a figure that
// depends on it: on an idle machine a hand-over between threads may have to wake a sleeping
// processor, and a fork's page copying competes with every other process.
#include <cstdlib>

inline double loadAverage() {
    double lastMinute = 0;
    getloadavg(&lastMinute, 1);
    return lastMinute;
}
