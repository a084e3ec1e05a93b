#pragma once

// A millisecond stopwatch.
class Timer {
public:
    explicit Timer(bool autostart = false);

    void start();
    long stop();
    long elapsed() const;
    bool isStarted() const;

    // Wall-clock time of day in milliseconds since the epoch.
    static long currentTimeMS();

private:
    long _startMS;
    long _stopMS;
    bool _isStarted;
};
