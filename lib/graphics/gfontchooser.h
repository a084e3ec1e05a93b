#pragma once

#include <string>

class GWindow;
class QWidget;

// The platform's font dialog, modal on the GUI thread while the caller waits.
// The answer is a font string ("Family-Bold-12"), "" when cancelled.
class GFontChooser {
public:
    static std::string showDialog(const std::string& title = "",
                                  const std::string& initialFont = "");
    static std::string showDialog(QWidget* parent, const std::string& title = "",
                                  const std::string& initialFont = "");
    static std::string showDialog(GWindow* parent, const std::string& title = "",
                                  const std::string& initialFont = "");

private:
    GFontChooser() = default;
};
