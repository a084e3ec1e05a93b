// The console's menus and tool bar, and the commands that belong to them.
#include <QKeySequence>
#include <QMessageBox>

#include "consoletoolstesting.h"
#include "graphics/gclipboard.h"
#include "private/version.h"

namespace {

using namespace consoletesting;

using ConsoleMenusTest = ConsoleTest;

// Searched for twice with opposite results: it must be absent from the recorded output, and
// present in the window once clearing is disabled.
const std::string BANNER = "==================== (console cleared) ====================";

struct Item {
    std::string text; // "-" for a separator
    // UnknownKey stands for an item without a standard shortcut, and fills the field for
    // separators.
    QKeySequence::StandardKey shortcut;
};

// Gives the labels in order, with "-" for each separator whatever text it carries, so one
// comparison checks names, order and grouping. With toolTips set it reads the tool tips, which are
// expected without the "&" that marks a menu's access key.
std::vector<std::string> texts(const QList<QAction*>& actions, bool toolTips = false) {
    std::vector<std::string> result;
    for (QAction* action : actions) {
        QString text = toolTips ? action->toolTip() : action->text();
        result.push_back(action->isSeparator() ? "-" : text.toStdString());
    }
    return result;
}

TEST_F(ConsoleMenusTest, MenusHoldTheirItemsInOrderWithIconsAndShortcuts) {
    const std::vector<std::pair<std::string, std::vector<Item>>> menus = {
        {"File",
         {{"&Save", QKeySequence::Save},
          {"Save &As...", QKeySequence::SaveAs},
          {"-", QKeySequence::UnknownKey},
          {"&Print", QKeySequence::Print},
          {"-", QKeySequence::UnknownKey},
          {"&Load Input Script...", QKeySequence::UnknownKey},
          {"&Compare Output...", QKeySequence::UnknownKey},
          {"&Quit", QKeySequence::Quit}}},
        {"Edit",
         {{"Cu&t", QKeySequence::Cut},
          {"&Copy", QKeySequence::Copy},
          {"&Paste", QKeySequence::Paste},
          {"Select &All", QKeySequence::SelectAll},
          {"C&lear Console", QKeySequence::UnknownKey}}},
        {"Options",
         {{"&Font...", QKeySequence::UnknownKey},
          {"&Background Color...", QKeySequence::UnknownKey},
          {"&Text Color...", QKeySequence::UnknownKey}}},
        {"Help", {{"&About...", QKeySequence::HelpContents}}},
    };
    // Actions and menus belong to the GUI thread, so the whole walk runs there, with the results
    // and expectations captured by reference.
    onGui([&] {
        std::vector<std::string> titles;
        for (QAction* action : consoleMainWindow()->menuBar()->actions()) {
            titles.push_back(action->text().toStdString());
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Options", "&Help"}));
        for (const auto& [title, items] : menus) {
            QList<QAction*> actions = consoleMenu(title)->actions();
            // A failed ASSERT returns from the lambda, so the index loop below does not run past
            // the end of a menu that is too short.
            ASSERT_EQ(actions.size(), static_cast<int>(items.size())) << title;
            for (size_t i = 0; i < items.size(); i++) {
                QAction* action = actions[static_cast<int>(i)];
                const Item& item = items[i];
                EXPECT_EQ(texts({action})[0], item.text);
                if (item.text == "-") {
                    continue;
                }
                EXPECT_FALSE(action->icon().isNull()) << item.text;
                QList<QKeySequence> expected;
                if (item.shortcut != QKeySequence::UnknownKey) {
                    // The bindings of a standard key depend on the platform and can be several, so
                    // the full list is asked of Qt rather than written out here.
                    expected = QKeySequence::keyBindings(item.shortcut);
                }
                if (item.text == "C&lear Console") {
                    // Clearing has no standard key. Its entry says UnknownKey, and the empty list
                    // that results is replaced by the fixed Ctrl+L.
                    expected = {QKeySequence("Ctrl+L")};
                }
                EXPECT_EQ(action->shortcuts(), expected) << item.text;
                // Print is expected to be the one disabled item.
                EXPECT_EQ(action->isEnabled(), item.text != "&Print") << item.text;
            }
        }
    });
}

// The groups are two file commands, three editing commands, three for the looks and one for help,
// which makes nine.
TEST_F(ConsoleMenusTest, ToolBarRepeatsNineItemsBetweenThreeSeparators) {
    onGui([] {
        QList<QAction*> actions = consoleMainWindow()->findChild<QToolBar*>()->actions();
        EXPECT_EQ(
            texts(actions, true),
            (std::vector<std::string>{"Load Input Script...", "Compare Output...", "-", "Copy",
                                      "Paste", "Clear Console", "-", "Font...",
                                      "Background Color...", "Text Color...", "-", "About..."}));
        for (QAction* action : actions) {
            // Separators have no icon to check.
            EXPECT_TRUE(action->isSeparator() || !action->icon().isNull());
        }
    });
}

TEST_F(ConsoleMenusTest, ClearingEmptiesTheWindowButKeepsTheRecord) {
    // The flush in std::endl brings the text to the window before the clear; the same holds for
    // the two rounds below, which clear through the tool bar and the key.
    std::cout << "before the clear" << std::endl;
    triggerMenuItem("Edit", "Clear Console");
    EXPECT_EQ(documentText(), "");
    std::cout << "between" << std::endl;
    trigger(toolbarItem("Clear Console"));
    EXPECT_EQ(documentText(), "");
    std::cout << "after" << std::endl;
    pressKey(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(documentText(), "") << "the key reaches the same command";
    std::string all = console()->getAllOutput();
    // The three lines are looked for as one piece, so the record must neither lose text at a clear
    // nor gain any between the lines.
    EXPECT_NE(all.find("before the clear\nbetween\nafter\n"), std::string::npos);
    EXPECT_EQ(all.find(BANNER), std::string::npos) << "the banner goes to the real output";

    // With clearing disabled the same command leaves the text in place and prints the banner below
    // it.
    setConsoleClearEnabled(false);
    std::cout << "kept" << std::endl;
    triggerMenuItem("Edit", "Clear Console");
    // Needs to be undone here, since the setting is made outside this test's own objects.
    setConsoleClearEnabled(true);
    EXPECT_EQ(documentText(), "kept\n" + BANNER + "\n");
}

TEST_F(ConsoleMenusTest, SelectAllCopyAndPaste) {
    std::cout << "shown text" << std::endl;
    // The selection takes in the final line break, hence "shown text\n" on the clipboard.
    triggerMenuItem("Edit", "Select All");
    trigger(toolbarItem("Copy"));
    std::string copied;
    onGui([&] { copied = GClipboard::get(); });
    EXPECT_EQ(copied, "shown text\n");

    onGui([] { GClipboard::set("pasted"); });
    EXPECT_EQ(readLineWhileTyping([] {
                  // Pasted text without a line break only fills the typed line; it takes the
                  // Return to end the read.
                  trigger(toolbarItem("Paste"));
                  pressKey(Qt::Key_Return);
              }),
              "pasted");
}

TEST_F(ConsoleMenusTest, PrintIsDisabledAndDoesNothing) {
    std::cout << "text" << std::endl;
    QAction* print = nullptr;
    onGui([&] { print = menuItem("File", "Print"); });
    // Stops the test before the null pointer is used if the item was not found.
    ASSERT_NE(print, nullptr);
    // Starts as true, so the check below passes only if the lambda really stored false.
    bool enabled = true;
    onGui([&] { enabled = print->isEnabled(); });
    EXPECT_FALSE(enabled);
    // Called directly, because a disabled action would not get this far. The document must come
    // out unchanged.
    console()->showPrintDialog();
    EXPECT_EQ(documentText(), "text\n");
}

TEST_F(ConsoleMenusTest, AboutBoxShowsTheLibraryMessageEachTime) {
    std::vector<std::string> seen;
    // Answers one dialog: it notes title and text as one string and closes the box. ASSERT_NE
    // returns without a value, so the lambda has to return void.
    auto record = [&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        seen.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
        box->close();
    };
    {
        // One answer for each expected box. The inner block ends the answering before the notes
        // are compared.
        DialogAnswers answers({record, record});
        triggerMenuItem("Help", "About...");
        trigger(toolbarItem("About..."));
        // Menu and tool bar must each open a box; two equal entries in seen then show that the
        // second one is no different from the first.
        EXPECT_EQ(answers.shown(), 2);
    }
    std::string expected = "About Tolvane C++ Library|" + version::getLibraryInfoPanelMessage();
    EXPECT_EQ(seen, (std::vector<std::string>{expected, expected}));
}

} // namespace
