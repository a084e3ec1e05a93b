/*
 * Opens each GOptionPane dialog for real and checks both what it shows and what the call returns.
 * A modal show call returns only once its dialog has closed, so a test first queues a callback
 * with onNextModalDialog, or through a helper that does so, and then makes the call. The callback
 * records the dialog in a shared struct and answers it; the test reads that struct afterwards.
 * Text-file windows don't block, so TextFileWindow picks up the open window and closes it at the
 * end of the test.
 */
#include "graphics/goptionpane.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/gbutton.h"
#include "graphics/guitesting.h"
#include "graphics/gwindow.h"
#include "graphics/widgettesting.h"

namespace {

// What a test saw of a dialog while it was open.
struct SeenDialog {
    std::string title;
    std::string text;
    // Kept only to compare addresses after the call; the struct does not own the widget.
    QWidget* parent = nullptr;
    std::vector<std::string> buttons;
    std::string defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Must run while the dialog is still open, which is why the callbacks call it before they click or
// press anything.
SeenDialog describe(QWidget* dialog) {
    SeenDialog seen;
    seen.title = dialog->windowTitle().toStdString();
    seen.parent = dialog->parentWidget();
    // Any other kind of dialog fails this cast and leaves text, icon and buttons at their
    // defaults; only title and parent are filled in.
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        seen.text = box->text().toStdString();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.push_back(button->text().toStdString());
        }
        // A box may have no default button, and then the name stays empty.
        if (box->defaultButton()) {
            seen.defaultButton = box->defaultButton()->text().toStdString();
        }
    }
    return seen;
}

// Describes the next message box, then clicks its button with that text.
std::shared_ptr<SeenDialog> clickOnNextBox(const std::string& buttonText) {
    // The helper returns before the dialog opens, so the callback and the test share ownership of
    // the result. A local captured by reference would be gone by then.
    auto seen = std::make_shared<SeenDialog>();
    onNextModalDialog([seen, buttonText](QWidget* dialog) {
        *seen = describe(dialog);
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(dialog)->buttons()) {
            // The text must match with its mnemonic mark: "&Yes" finds the button, "Yes" does not.
            if (button->text().toStdString() == buttonText) {
                button->click();
                return;
            }
        }
        // Without a matching button the box must still be closed, or the show call in the test
        // would wait forever instead of failing.
        ADD_FAILURE() << "no button " << buttonText;
        qobject_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    return seen;
}

// Like clickOnNextBox, but answers with a key sent to the dialog itself, which exercises Escape
// and the mnemonics rather than a button's click.
std::shared_ptr<SeenDialog> pressOnNextDialog(int key) {
    auto seen = std::make_shared<SeenDialog>();
    onNextModalDialog([seen, key](QWidget* dialog) {
        *seen = describe(dialog);
        QTest::keyClick(dialog, static_cast<Qt::Key>(key));
    });
    return seen;
}

// Answers the next input dialog: its label and start text, then OK with a
// new text, or Cancel.
struct InputAnswer {
    std::string label;
    std::string initial;
    std::string title;
};

// Queues the answer and returns at once; the fields of the result are filled in only during the
// show call that follows.
std::shared_ptr<InputAnswer> answerNextInput(const std::string& typed, bool accept) {
    auto seen = std::make_shared<InputAnswer>();
    onNextModalDialog([seen, typed, accept](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        seen->label = input->labelText().toStdString();
        // Read before setTextValue below replaces it, or it would hold the typed text instead of
        // the start text.
        seen->initial = input->textValue().toStdString();
        seen->title = input->windowTitle().toStdString();
        input->setTextValue(QString::fromStdString(typed));
        // The typed text is set before Cancel too, so a test can tell that a cancelled dialog
        // drops it.
        accept ? input->accept() : input->reject();
    });
    return seen;
}

// The shown window of the last text-file dialog, closed at the end.
class TextFileWindow {
public:
    // Takes whichever window was opened last, so construct it straight after showTextFileDialog,
    // before any other window is made.
    TextFileWindow() : _window(GWindow::getLastWindow()) {}

    // Also runs when a failed ASSERT leaves the test early, so the window does not stay open into
    // the next test.
    ~TextFileWindow() {
        onGui([this] { _window->close(); });
    }

    QWidget* window() const { return _window; }

    QTextEdit* textEdit() const { return _window->findChild<QTextEdit*>(); }

    // Matches the label with its mnemonic mark and gives null if no tool button has it.
    QToolButton* okButton() const {
        for (QToolButton* button : _window->findChildren<QToolButton*>()) {
            if (button->text() == "&OK") {
                return button;
            }
        }
        return nullptr;
    }

    // Widgets may be touched only on the GUI thread, so the flag is read there and handed back
    // through a captured local.
    bool isShown() const {
        bool shown = false;
        onGui([&] { shown = _window->isVisible(); });
        return shown;
    }

private:
    QWidget* _window;
};

} // namespace

TEST(GOptionPaneTest, ConfirmDialogButtonsDefaultsAndAnswers) {
    struct Case {
        GOptionPane::ConfirmType type;
        std::vector<std::string> buttons;
        std::string defaultButton;
        std::string pressed;
        int result;
    };
    // One row for each answer tried: Yes gives 1, No gives 0 and Cancel gives -1, and the default
    // is the least committal button of each type.
    const std::vector<Case> cases = {
        {GOptionPane::CONFIRM_YES_NO, {"&Yes", "&No"}, "&No", "&Yes", 1},
        {GOptionPane::CONFIRM_YES_NO, {"&Yes", "&No"}, "&No", "&No", 0},
        {GOptionPane::CONFIRM_YES_NO_CANCEL, {"&Yes", "&No", "Cancel"}, "Cancel", "&No", 0},
        {GOptionPane::CONFIRM_YES_NO_CANCEL, {"&Yes", "&No", "Cancel"}, "Cancel", "Cancel", -1},
        {GOptionPane::CONFIRM_OK_CANCEL, {"OK", "Cancel"}, "Cancel", "OK", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        auto seen = clickOnNextBox(c.pressed);
        EXPECT_EQ(GOptionPane::showConfirmDialog("Keep playing?", "", c.type), c.result);
        // The call passed an empty title, which selects this default one.
        EXPECT_EQ(seen->title, "Select an option");
        EXPECT_EQ(seen->text, "Keep playing?");
        EXPECT_EQ(seen->icon, QMessageBox::Question);
        std::vector<std::string> buttons = seen->buttons;
        // Both lists are sorted so that only the set of buttons counts, not the order in which
        // QMessageBox returns them.
        std::sort(buttons.begin(), buttons.end());
        std::vector<std::string> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(seen->defaultButton, c.defaultButton);
    }

    // Escape must give the same -1 as a click on Cancel, and a title that is passed must replace
    // the default.
    auto seen = pressOnNextDialog(Qt::Key_Escape);
    EXPECT_EQ(GOptionPane::showConfirmDialog("Sure?", "Mine", GOptionPane::CONFIRM_YES_NO_CANCEL),
              -1);
    EXPECT_EQ(seen->title, "Mine");
}

TEST(GOptionPaneTest, IllegalTypesRaiseBeforeAnyDialog) {
    EXPECT_EQ(messageOf([] {
                  GOptionPane::showConfirmDialog("x", "", static_cast<GOptionPane::ConfirmType>(3));
              }),
              "GOptionPane::showConfirmDialog: Illegal dialog type");
    // These lie outside the range -1 to 3 that MessageDialogKinds accepts, one on each side.
    for (int type : {-2, 5}) {
        EXPECT_EQ(messageOf([type] {
                      GOptionPane::showMessageDialog("x", "",
                                                     static_cast<GOptionPane::MessageType>(type));
                  }),
                  "GOptionPane::showMessageDialog: Illegal dialog type");
    }
    // No callback was queued in this test, so a dialog opened before the type check would have had
    // nobody to answer it.
    QWidget* modal = nullptr;
    onGui([&] { modal = QApplication::activeModalWidget(); });
    EXPECT_EQ(modal, nullptr);
}

TEST(GOptionPaneTest, InputDialogAnswersAndCancel) {
    auto seen = answerNextInput("Ada Lovelace", true);
    EXPECT_EQ(GOptionPane::showInputDialog("Your name?", "", "nobody"), "Ada Lovelace");
    EXPECT_EQ(seen->title, "Type a value");
    EXPECT_EQ(seen->label, "Your name?");
    EXPECT_EQ(seen->initial, "nobody");

    // Cancel gives an empty string, neither the start text "start" nor the typed "ignored". A
    // caller therefore can't tell Cancel from OK on an empty field.
    seen = answerNextInput("ignored", false);
    EXPECT_EQ(GOptionPane::showInputDialog("Your name?", "Name", "start"), "");
    EXPECT_EQ(seen->title, "Name");

    // Text outside ASCII must survive the conversion to QString and back as UTF-8.
    answerNextInput("grüße", true);
    EXPECT_EQ(GOptionPane::showInputDialog("Greeting?"), "grüße");
}

TEST(GOptionPaneTest, MessageDialogKinds) {
    // Types -1, 1 and 3 all share the information icon; only 0 and 2 have one of their own.
    const std::vector<std::pair<int, QMessageBox::Icon>> cases = {
        {-1, QMessageBox::Information}, {0, QMessageBox::Critical},
        {1, QMessageBox::Information},  {2, QMessageBox::Warning},
        {3, QMessageBox::Information},
    };
    for (const auto& [type, icon] : cases) {
        SCOPED_TRACE(type);
        auto seen = clickOnNextBox("OK");
        GOptionPane::showMessageDialog("Done.", "", static_cast<GOptionPane::MessageType>(type));
        EXPECT_EQ(seen->title, "Message");
        EXPECT_EQ(seen->text, "Done.");
        EXPECT_EQ(seen->icon, icon);
        EXPECT_EQ(seen->buttons, std::vector<std::string>{"OK"});
    }

    auto seen = clickOnNextBox("OK");
    // The markup must reach the box unchanged; how it is rendered is not checked.
    GOptionPane::showMessageDialog("<b>About</b> us", "About", GOptionPane::MESSAGE_ABOUT);
    EXPECT_EQ(seen->title, "About");
    EXPECT_EQ(seen->text, "<b>About</b> us");
}

TEST(GOptionPaneTest, OptionDialogMnemonicsAndAnswers) {
    const Vector<std::string> options = {"Save", "Skip", "Cancel"};
    // Save has already taken S, so Skip falls back to its second letter, k.
    auto seen = clickOnNextBox("S&kip");
    // The answer is the option as the caller wrote it, without the mnemonic mark.
    EXPECT_EQ(GOptionPane::showOptionDialog("Save changes?", options), "Skip");
    EXPECT_EQ(seen->title, "Select an option");
    EXPECT_EQ(seen->text, "Save changes?");
    EXPECT_EQ(seen->buttons, (std::vector<std::string>{"&Save", "S&kip", "&Cancel"}));

    clickOnNextBox("&Save");
    EXPECT_EQ(GOptionPane::showOptionDialog("Save changes?", options, "Title"), "Save");
    // An option called "Cancel" gives an empty string instead of its own text, just as Escape does
    // below.
    clickOnNextBox("&Cancel");
    EXPECT_EQ(GOptionPane::showOptionDialog("Save changes?", options), "");
    pressOnNextDialog(Qt::Key_Escape);
    EXPECT_EQ(GOptionPane::showOptionDialog("Save changes?", options), "");
    // The bare letter is enough to pick "S&kip"; Alt is not held.
    pressOnNextDialog(Qt::Key_K);
    EXPECT_EQ(GOptionPane::showOptionDialog("Save changes?", options), "Skip");
}

TEST(GOptionPaneTest, OptionMnemonicsTakeTheFirstFreeOfThreeCharacters) {
    // In the first row the two letters are used up after two options, so the rest get no mark. In
    // the second, "S" and "s" count as different, but "Same" finds S taken and moves on to a. In
    // the third, "abe" finds a and b taken and uses e, and "abf" likewise reaches f.
    const std::vector<std::pair<Vector<std::string>, std::vector<std::string>>> cases = {
        {{"ab", "ab", "ab", "ab"}, {"&ab", "a&b", "ab", "ab"}},
        {{"Save", "save", "Same"}, {"&Save", "&save", "S&ame"}},
        {{"abc", "abd", "abe", "abf"}, {"&abc", "a&bd", "ab&e", "ab&f"}},
        {{"x", "x"}, {"&x", "x"}},
    };
    for (const auto& [options, shown] : cases) {
        auto seen = clickOnNextBox(shown[0]);
        EXPECT_EQ(GOptionPane::showOptionDialog("Pick", options), options[0]);
        // Compared unsorted, unlike the confirm dialogs: option buttons must keep the caller's
        // order.
        EXPECT_EQ(seen->buttons, shown);
    }
}

TEST(GOptionPaneTest, OptionDialogWithoutOptionsGivesEmptyText) {
    auto seen = std::make_shared<SeenDialog>();
    onNextModalDialog([seen](QWidget* dialog) {
        *seen = describe(dialog);
        // With no options there is no known label to look for, so whatever buttons the box has are
        // clicked.
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(dialog)->buttons()) {
            button->click();
        }
    });
    EXPECT_EQ(GOptionPane::showOptionDialog("Nothing to pick", Vector<std::string>()), "");
    EXPECT_EQ(seen->text, "Nothing to pick");
}

TEST(GOptionPaneTest, DialogsRunFromAListenerOnTheGuiThread) {
    GWindow window(false);
    // The test owns the button, and as it is declared after the window it is destroyed first.
    auto button = std::make_unique<GButton>("Ask");
    // None of the confirm results is -2, so a listener that never ran would show up here.
    int answer = -2;
    std::string option;
    button->setClickListener([&answer, &option] {
        answer = GOptionPane::showConfirmDialog("From a listener?");
        option = GOptionPane::showOptionDialog("And?", {"One", "Two"});
    });
    window.addToRegion(button.get(), GWindow::REGION_SOUTH);
    window.setVisible(true);
    ASSERT_TRUE(button->isVisible());

    // The second dialog opens once the first has closed.
    onNextModalDialog([](QWidget* confirm) {
        qobject_cast<QMessageBox*>(confirm)->button(QMessageBox::Yes)->click();
        // Queued from inside the first callback, because the listener asks its second question as
        // soon as the first call returns, leaving the test no later chance to do it.
        onNextModalDialog([](QWidget* options) {
            qobject_cast<QMessageBox*>(options)->buttons().last()->click();
        });
    });
    // click() runs the listener to its end, both dialogs included, so the answers are final when
    // onGui returns.
    onGui([&] { static_cast<QToolButton*>(button->getWidget())->click(); });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(option, "Two");
    window.setVisible(false);
}

TEST(GOptionPaneTest, WindowParentBecomesTheDialogParent) {
    GWindow window(false);
    auto seen = clickOnNextBox("&Yes");
    EXPECT_EQ(GOptionPane::showConfirmDialog(&window, "Parented?"), 1);
    EXPECT_EQ(seen->parent, window.getWidget());

    seen = clickOnNextBox("OK");
    // The cast selects the overload that takes a window while passing none, and the dialog must
    // then have no parent.
    GOptionPane::showMessageDialog(static_cast<GWindow*>(nullptr), "No parent");
    EXPECT_EQ(seen->parent, nullptr);

    // describe() would do here too, but only the parent matters; the pointer is shared because the
    // callback keeps its own copy of the capture.
    auto input = std::make_shared<QWidget*>(nullptr);
    onNextModalDialog([input](QWidget* dialog) {
        *input = dialog->parentWidget();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    GOptionPane::showInputDialog(&window, "Parented input?");
    EXPECT_EQ(*input, window.getWidget());

    seen = clickOnNextBox("&B");
    EXPECT_EQ(GOptionPane::showOptionDialog(&window, "Which?", {"A", "B"}), "B");
    EXPECT_EQ(seen->parent, window.getWidget());
}

TEST(GOptionPaneTest, TextFileWindowShowsPlainTextAtTheDefaultSize) {
    // The tags must come back literally; an edit that took this as HTML would drop them from its
    // plain text.
    const std::string text = "<b>not bold</b>\n<html>still text</html>\n";
    GOptionPane::showTextFileDialog(text);
    TextFileWindow shown;
    ASSERT_TRUE(shown.isShown());

    std::string title;
    std::string plain;
    QSize size;
    QSize expected;
    bool fixedPitch = false;
    onGui([&] {
        title = shown.window()->windowTitle().toStdString();
        QTextEdit* edit = shown.textEdit();
        plain = edit->toPlainText().toStdString();
        size = edit->size();
        QFontMetrics metrics(edit->font());
        // Expects 80 columns and 20 rows. Averaging over ten letters keeps fractions of a pixel:
        // if ten take 83 pixels, the width is 8.3 * 80 = 664, not 8 * 80 = 640. With a line
        // spacing of 17 the height is 19 * 20 = 380.
        expected = QSize(static_cast<int>(metrics.horizontalAdvance("mmmmmmmmmm") / 10.0 * 80),
                         (metrics.lineSpacing() + 2) * 20);
        // QFontInfo describes the font that was really found, whereas QFont would only repeat what
        // was asked for.
        fixedPitch = QFontInfo(edit->font()).fixedPitch();
    });
    EXPECT_EQ(title, "Text file contents");
    EXPECT_EQ(plain, text);
    EXPECT_EQ(size, expected);
    EXPECT_TRUE(fixedPitch);
}

TEST(GOptionPaneTest, TextFileWindowClosesOnEscapeAndOnOk) {
    GOptionPane::showTextFileDialog("some text", "Notes", 5, 30);
    TextFileWindow byEscape;
    ASSERT_TRUE(byEscape.isShown());
    onGui([&] {
        EXPECT_EQ(byEscape.window()->windowTitle(), "Notes");
        QTest::keyClick(byEscape.textEdit(), Qt::Key_A);
        // Sent to the text edit, not the window: Escape must close the window even when the edit
        // receives the key.
        QTest::keyClick(byEscape.textEdit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(byEscape.isShown());

    GOptionPane::showTextFileDialog("more text", "Notes", 5, 30);
    // Looks up the last window afresh, while byEscape keeps pointing at the first one.
    TextFileWindow byOk;
    ASSERT_TRUE(byOk.isShown());
    onGui([&] { byOk.okButton()->click(); });
    EXPECT_FALSE(byOk.isShown());
}
