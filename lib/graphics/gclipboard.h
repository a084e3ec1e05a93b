#pragma once

#include <string>

class QKeyEvent;

// The system clipboard's text and the key tests for copy, cut and paste.
// Control and Meta count alike, so Ctrl+C and the Command (Super) key with C
// both copy.
class GClipboard {
public:
    static std::string get();
    static bool isCopy(QKeyEvent* event);
    static bool isCut(QKeyEvent* event);
    static bool isPaste(QKeyEvent* event);
    static void set(const std::string& text);

private:
    GClipboard() = default;
};
