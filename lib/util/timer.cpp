#include "util/timer.h"

#include <sys/time.h>

Timer::Timer(bool autostart) : _startMS(0), _stopMS(0), _isStarted(false) {
    if (autostart) {
        start();
    }
}

void Timer::start() {
    _startMS = currentTimeMS();
    _isStarted = true;
}

long Timer::stop() {
    _stopMS = currentTimeMS();
    if (!_isStarted) {
        _startMS = _stopMS;
    }
    _isStarted = false;
    return elapsed();
}

long Timer::elapsed() const {
    // A running timer has no stop time yet; it reports the time since its start.
    long end = _isStarted ? currentTimeMS() : _stopMS;
    return end - _startMS;
}

bool Timer::isStarted() const {
    return _isStarted;
}

long Timer::currentTimeMS() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return (static_cast<long>(now.tv_sec) * 1000000 + now.tv_usec) / 1000;
}
