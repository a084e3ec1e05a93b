#pragma once

#include <functional>
#include <string>

#include "collections/vector.h"

class GWindow;
class QWidget;

// Ready-made dialogs: modal confirmation, input, message and option dialogs,
// run on the GUI thread while the caller waits (from any thread, a listener
// on the GUI thread included), and a window that shows a text.
class GOptionPane {
public:
    enum ConfirmType { CONFIRM_YES_NO = 0, CONFIRM_YES_NO_CANCEL = 1, CONFIRM_OK_CANCEL = 2 };

    // -1 and 3 are accepted too and show an information box.
    enum MessageType {
        MESSAGE_CRITICAL = 0,
        MESSAGE_INFORMATION = 1,
        MESSAGE_WARNING = 2,
        MESSAGE_ABOUT = 4
    };

    // 1 for Yes, 0 for No, -1 for anything else.
    static int showConfirmDialog(const std::string& message, const std::string& title = "",
                                 ConfirmType type = CONFIRM_YES_NO);
    static int showConfirmDialog(QWidget* parent, const std::string& message,
                                 const std::string& title = "", ConfirmType type = CONFIRM_YES_NO);
    static int showConfirmDialog(GWindow* parent, const std::string& message,
                                 const std::string& title = "", ConfirmType type = CONFIRM_YES_NO);

    // The accepted text; "" when cancelled.
    static std::string showInputDialog(const std::string& message, const std::string& title = "",
                                       const std::string& initialValue = "");
    static std::string showInputDialog(QWidget* parent, const std::string& message,
                                       const std::string& title = "",
                                       const std::string& initialValue = "");
    static std::string showInputDialog(GWindow* parent, const std::string& message,
                                       const std::string& title = "",
                                       const std::string& initialValue = "");

    static void showMessageDialog(const std::string& message, const std::string& title = "",
                                  MessageType type = MESSAGE_INFORMATION);
    static void showMessageDialog(QWidget* parent, const std::string& message,
                                  const std::string& title = "",
                                  MessageType type = MESSAGE_INFORMATION);
    static void showMessageDialog(GWindow* parent, const std::string& message,
                                  const std::string& title = "",
                                  MessageType type = MESSAGE_INFORMATION);

    // The chosen option's text; "" for "Cancel", Escape or no choice.
    // initiallySelected is accepted but has no effect.
    static std::string showOptionDialog(const std::string& message,
                                        const Vector<std::string>& options,
                                        const std::string& title = "",
                                        const std::string& initiallySelected = "");
    static std::string showOptionDialog(QWidget* parent, const std::string& message,
                                        const Vector<std::string>& options,
                                        const std::string& title = "",
                                        const std::string& initiallySelected = "");
    static std::string showOptionDialog(GWindow* parent, const std::string& message,
                                        const Vector<std::string>& options,
                                        const std::string& title = "",
                                        const std::string& initiallySelected = "");

    // Opens a window showing the text as plain text and returns at once. The
    // window is always top-level: the parent has no effect. Rows or columns
    // below 1 mean 20 rows or 80 columns.
    static void showTextFileDialog(const std::string& fileText, const std::string& title = "",
                                   int rows = 0, int cols = 0);
    static void showTextFileDialog(QWidget* parent, const std::string& fileText,
                                   const std::string& title = "", int rows = 0, int cols = 0);
    static void showTextFileDialog(GWindow* parent, const std::string& fileText,
                                   const std::string& title = "", int rows = 0, int cols = 0);

private:
    GOptionPane() = default;

    static const std::string& s_DEFAULT_FONT();
};

namespace tolvanelib {

// Runs a function that shows a modal dialog on the GUI thread and waits for
// it. Closing the dialog never ends the program, even with no window open.
void runModalDialog(const std::function<void()>& showDialog);

} // namespace tolvanelib
