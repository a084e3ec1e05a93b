#pragma once

#include <string>

class GWindow;
class QWidget;

// The platform's open-file and save-file dialogs, modal on the GUI thread
// while the caller waits. A cancelled dialog gives "".
class GFileChooser {
public:
    // fileFilter: comma-separated Qt filters, such as "Text (*.txt), All (*)".
    static std::string showOpenDialog(const std::string& title, const std::string& currentDir = "",
                                      const std::string& fileFilter = "");
    static std::string showOpenDialog(QWidget* parent, const std::string& title,
                                      const std::string& currentDir = "",
                                      const std::string& fileFilter = "");
    static std::string showOpenDialog(GWindow* parent, const std::string& title,
                                      const std::string& currentDir = "",
                                      const std::string& fileFilter = "");

    static std::string showSaveDialog(const std::string& title, const std::string& currentDir = "",
                                      const std::string& fileFilter = "");
    static std::string showSaveDialog(QWidget* parent, const std::string& title,
                                      const std::string& currentDir = "",
                                      const std::string& fileFilter = "");
    static std::string showSaveDialog(GWindow* parent, const std::string& title,
                                      const std::string& currentDir = "",
                                      const std::string& fileFilter = "");

    // The comma-separated list as Qt's ";;"-separated filter text.
    static std::string normalizeFileFilter(const std::string& fileFilter);

private:
    GFileChooser() = default;
};
