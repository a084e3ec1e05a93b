#pragma once

#include <QGuiApplication>
#include <chrono>
#include <functional>
#include <thread>

#include "graphics/guitesting.h"

// Waits until a condition, read on the GUI thread, holds; false after the limit.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 30000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (true) {
        bool holds = false;
        onGui([&] { holds = condition(); });
        if (holds) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Window geometry is only honoured by a real X server (without a window manager).
inline bool onX11() {
    return QGuiApplication::platformName() == "xcb";
}
