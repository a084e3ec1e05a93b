/*
 * Drives modal file, colour and font dialogs without a user, then checks what they showed and what
 * the static show functions returned. Such a call returns only once its dialog is closed, so the
 * answer is queued first with onNextModalDialog; the callback runs while the dialog is open,
 * records its state and accepts or rejects it. Recorded values travel through shared pointers,
 * because a callback runs after the code that queued it has moved on. For all three kinds of
 * chooser, cancelling gives an empty string.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/colordialogtesting.h"
#include "graphics/gcolor.h"
#include "graphics/gcolorchooser.h"
#include "graphics/gfilechooser.h"
#include "graphics/gfont.h"
#include "graphics/gfontchooser.h"
#include "graphics/guitesting.h"
#include "graphics/gwindow.h"
#include "graphics/widgettesting.h"

namespace {

// What a test saw of a file dialog while it was open.
struct SeenFileDialog {
    std::string title;
    // Holds an absolute path, so an expected value has to be made absolute as well before
    // comparing.
    std::string directory;
    QStringList filters;
};

// Answers the next file dialog with a path, or cancels it when the path is empty.
std::shared_ptr<SeenFileDialog> answerNextFileDialog(const QString& path) {
    // Shared by the caller and the queued callback. The fields stay empty until a dialog has
    // opened, so read them only after the show call has returned.
    auto seen = std::make_shared<SeenFileDialog>();
    onNextModalDialog([seen, path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        seen->title = files->windowTitle().toStdString();
        seen->directory = files->directory().absolutePath().toStdString();
        seen->filters = files->nameFilters();
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        files->selectFile(path);
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own accept() still runs.
        static_cast<QDialog*>(files)->accept();
    });
    return seen;
}

} // namespace

TEST(GFileChooserTest, FilterListBecomesQtFilterText) {
    // Commas become ";;" and blanks around each filter are trimmed. A trailing comma adds nothing,
    // but an empty filter between two commas stays, so "*.txt,,*.png" yields two separators in a
    // row.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"*.txt", "*.txt"},
        {"Text (*.txt), All (*)", "Text (*.txt);;All (*)"},
        {"*.txt,", "*.txt"},
        {"*.txt,,*.png", "*.txt;;;;*.png"},
        {"  *.a  ,\t*.b ", "*.a;;*.b"},
    };
    for (const auto& [filter, qtFilter] : cases) {
        EXPECT_EQ(GFileChooser::normalizeFileFilter(filter), qtFilter) << filter;
    }
}

TEST(GFileChooserTest, OpenDialogReturnsTheChosenFileOrNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString notes = folder.filePath("notes.txt");
    // A file to be opened must already exist, so an empty one is created. The save test below
    // chooses a path that does not exist yet.
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::string dir = folder.path().toStdString();

    auto seen = answerNextFileDialog(notes);
    EXPECT_EQ(GFileChooser::showOpenDialog("Pick a file", dir, "Text (*.txt), All (*)"),
              notes.toStdString());
    EXPECT_EQ(seen->title, "Pick a file");
    EXPECT_EQ(seen->directory, QDir(folder.path()).absolutePath().toStdString());
    // Qt has split the ";;" text again, which shows that the comma list arrived as two separate
    // filters.
    EXPECT_EQ(seen->filters, (QStringList{"Text (*.txt)", "All (*)"}));

    answerNextFileDialog("");
    EXPECT_EQ(GFileChooser::showOpenDialog("Pick a file", dir), "");
}

TEST(GFileChooserTest, SaveDialogReturnsTheChosenPathOrNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString target = folder.filePath("new.txt");
    std::string dir = folder.path().toStdString();

    GWindow window(false);
    // Starts as null, so the later comparison with the window's widget fails if the callback never
    // ran.
    auto parent = std::make_shared<QWidget*>(nullptr);
    onNextModalDialog([parent, target](QWidget* dialog) {
        *parent = dialog->parentWidget();
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->selectFile(target);
        static_cast<QDialog*>(files)->accept();
    });
    EXPECT_EQ(GFileChooser::showSaveDialog(&window, "Save as", dir), target.toStdString());
    EXPECT_EQ(*parent, window.getWidget());
    // The save dialog only delivers a path; writing the file is left to the caller.
    EXPECT_FALSE(QFile::exists(target));

    answerNextFileDialog("");
    EXPECT_EQ(GFileChooser::showSaveDialog("Save as", dir, "*.txt"), "");
}

TEST(GColorChooserTest, StartColourAndAnswers) {
    auto seen = answerNextColorDialog(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(GColorChooser::showDialog("Pick a colour"), "#123456");
    // White is the start colour when the caller names none.
    EXPECT_EQ(seen->start, QColor(Qt::white));
    EXPECT_EQ(seen->title, "Pick a colour");

    // The answer has an alpha of 0x40, yet the result is plain "red", so transparency is dropped.
    // Red and black come back as names, while 0x123456 above comes back in hex form.
    seen = answerNextColorDialog(QColor(255, 0, 0, 0x40));
    EXPECT_EQ(GColorChooser::showDialog("Pick", 0x00FF00), "red");
    EXPECT_EQ(seen->start, QColor(0, 255, 0));

    // An invalid colour makes the helper cancel. The result is then empty and does not fall back
    // to the start colour.
    seen = answerNextColorDialog(QColor());
    EXPECT_EQ(GColorChooser::showDialog("Pick", "#0000FF"), "");
    EXPECT_EQ(seen->start, QColor(0, 0, 255));

    GWindow window(false);
    seen = answerNextColorDialog(QColor(Qt::black));
    EXPECT_EQ(GColorChooser::showDialog(&window, "Pick", 0xFF0000), "black");
    EXPECT_EQ(seen->start, QColor(255, 0, 0));
    EXPECT_EQ(seen->parent, window.getWidget());
}

TEST(GColorChooserTest, BadStartColourRaisesBeforeAnyDialog) {
    // The expected text comes from the colour parser itself, so the test does not depend on its
    // wording. The check against PASSED ensures the parser really raised; otherwise two calls
    // without an error would match. No answer is queued, so the error has to come before a dialog
    // opens.
    std::string expected = messageOf([] { GColor::toQColor("#12345G"); });
    ASSERT_NE(expected, PASSED);
    EXPECT_EQ(messageOf([] { GColorChooser::showDialog("Pick", "#12345G"); }), expected);
    expected = messageOf([] { GColor::toQColor("not a colour"); });
    EXPECT_EQ(messageOf([] { GColorChooser::showDialog("Pick", "not a colour"); }), expected);
}

TEST(GFontChooserTest, StartFontAndAnswers) {
    auto start = std::make_shared<QFont>();
    auto expected = std::make_shared<std::string>();
    // Accepts without changing the font, so the returned string must describe the very font the
    // dialog started with.
    onNextModalDialog([start, expected](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        *start = fonts->currentFont();
        *expected = GFont::toFontString(fonts->currentFont());
        fonts->accept();
    });
    std::string chosen = GFontChooser::showDialog("Pick a font", "DejaVu Sans-Bold-14");
    EXPECT_EQ(start->pointSize(), 14);
    EXPECT_TRUE(start->bold());
    EXPECT_EQ(chosen, *expected);
    // The style word comes back in lower case: "Bold" went in and "bold" comes out.
    EXPECT_EQ(chosen, "DejaVu Sans-bold-14");

    onNextModalDialog([](QWidget* dialog) { qobject_cast<QFontDialog*>(dialog)->reject(); });
    EXPECT_EQ(GFontChooser::showDialog("Pick a font", "Serif-12"), "");
}
