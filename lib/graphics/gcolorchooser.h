#pragma once

#include <string>

class GWindow;
class QWidget;

// The platform's colour dialog, modal on the GUI thread while the caller
// waits. The answer is a colour string ("red", "#12AB34"), "" when cancelled.
class GColorChooser {
public:
    // An empty initial colour starts at white.
    static std::string showDialog(const std::string& title = "",
                                  const std::string& initialColor = "");
    static std::string showDialog(QWidget* parent, const std::string& title = "",
                                  const std::string& initialColor = "");
    static std::string showDialog(GWindow* parent, const std::string& title = "",
                                  const std::string& initialColor = "");
    // The initial colour as a packed 0xRRGGBB value.
    static std::string showDialog(const std::string& title, int initialRgb);
    static std::string showDialog(QWidget* parent, const std::string& title, int initialRgb);
    static std::string showDialog(GWindow* parent, const std::string& title, int initialRgb);

private:
    GColorChooser() = default;
};
