// The settings file, the font and colour dialogs and saving the transcript.
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <sys/stat.h>

#include "console/consolesettings.h"
#include "consoletoolstesting.h"
#include "graphics/gfont.h"
#include "graphics/gwindow.h"
#include "io/filelib.h"
#include "util/strlib.h"

namespace {

using namespace consoletesting;

// The whole suite reads and writes its settings file in a folder of its own,
// set before start-up makes the console.
struct SuiteTempFolder {
    // Members are built before the constructor body runs, so folder.path is ready here although
    // the field is declared below. The final 1 replaces a TMPDIR that the environment already
    // holds.
    SuiteTempFolder() { setenv("TMPDIR", folder.path.c_str(), 1); }
    TempFolder folder;
} suiteTempFolder;

std::string settingsText() {
    return readEntireFile(tolvanelib::getConsoleSettingsPath());
}

// The answer runs later, once a dialog is open, so it holds its own copy of the font. The cast
// gives null for any other kind of dialog, and the assertion then leaves the lambda before the
// pointer is used.
DialogAnswers::Answer chooseFont(const QFont& font) {
    return [font](QWidget* dialog) {
        auto* fontDialog = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fontDialog, nullptr);
        fontDialog->setCurrentFont(font);
        fontDialog->accept();
    };
}

DialogAnswers::Answer chooseColor(const std::string& color) {
    return [color](QWidget* dialog) {
        auto* colorDialog = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colorDialog, nullptr);
        colorDialog->setCurrentColor(GColor::toQColor(color));
        colorDialog->accept();
    };
}

// When text is given, the string must outlive the dialog, since the answer writes through the
// pointer. The box must offer the requested button, because QMessageBox::button returns null for
// one it lacks.
DialogAnswers::Answer press(QMessageBox::StandardButton button, std::string* text = nullptr) {
    return [button, text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        if (text) {
            *text = box->text().toStdString();
        }
        box->button(button)->click();
    };
}

DialogAnswers::Answer chooseFile(const std::string& path, std::string* title = nullptr) {
    return [path, title](QWidget* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        if (title) {
            *title = fileDialog->windowTitle().toStdString();
        }
        fileDialog->selectFile(QString::fromStdString(path));
        // QFileDialog declares accept as protected, so it cannot be called directly as in the font
        // and colour answers. It is a slot, so the meta-object system can reach it by name.
        QMetaObject::invokeMethod(fileDialog, "accept");
    };
}

DialogAnswers::Answer cancel() {
    return [](QWidget* dialog) { dialog->close(); };
}

// Each test starts without a settings file and gives back the console's look.
class ConsoleSettingsTest : public ConsoleTest {
protected:
    // The base class clears the document and std::cin first. Removing a settings file that does
    // not exist merely returns an error, which is ignored. The look is recorded before the test
    // body can change it.
    void SetUp() override {
        ConsoleTest::SetUp();
        std::remove(tolvanelib::getConsoleSettingsPath().c_str());
        _font = console()->getFont();
        _background = console()->getBackground();
        _output = console()->getOutputColor();
    }

    // Only the look held in memory is put back. A settings file written by the test stays until
    // the next SetUp removes it.
    void TearDown() override {
        console()->setFont(_font);
        console()->setBackground(_background);
        console()->setOutputColor(_output);
    }

private:
    std::string _font;
    std::string _background;
    std::string _output;
};

// Brackets and the bar make stray blanks, empty parts, duplicates and order visible in a single
// string comparison: "font =Serif-14" becomes "[font |Serif-14]", with the blank still in the key.
std::string keysAndValues(const std::string& text) {
    std::string result;
    for (const tolvanelib::ConsoleSetting& setting : tolvanelib::parseConsoleSettings(text)) {
        result += "[" + setting.key + "|" + setting.value + "]";
    }
    return result;
}

TEST(ConsoleSettingsFormat, LinesAreReadLeniently) {
    struct Case {
        std::string text;
        std::string read;
    };
    // Blanks at the ends of a line go, but those around the equals sign stay. Keys become lower
    // case, and text after a second equals sign is dropped, so "background=red=blue" reads as red.
    // "background=" and a bare "foreground" give no entry, yet "=red" gives an empty key and
    // "foreground==red" an empty value. Repeated keys are all kept, in order.
    const Case cases[] = {
        {"# comment\n\n   # indented comment=x\nfont=Serif-14\n", "[font|Serif-14]"},
        {"FONT=Serif-14\n", "[font|Serif-14]"},
        {"font =Serif-14\nfont= Serif-14\n", "[font |Serif-14][font| Serif-14]"},
        {"background=red=blue\n", "[background|red]"},
        {"background=\nforeground\n=red\n", "[|red]"},
        {"foreground==red\n", "[foreground|]"},
        {"  foreground=red  \nforeground=blue", "[foreground|red][foreground|blue]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysAndValues(c.text), c.read) << c.text;
    }
}

TEST(ConsoleSettingsFormat, BadColoursAndFontsAreNotApplied) {
    // The eight-digit form, which carries an alpha part, is accepted as well as names and six
    // digits.
    for (std::string color : {"red", "#336699", "#80336699"}) {
        EXPECT_TRUE(tolvanelib::isValidSettingsColor(color)) << color;
    }
    for (std::string color : {"", "#zzzzzz", "#", "#12345z", "notacolor"}) {
        EXPECT_FALSE(tolvanelib::isValidSettingsColor(color)) << color;
    }
    // "Courier New" shows that a size is optional.
    for (std::string font : {"Monospace-12", "Serif-bold-14", "Courier New"}) {
        EXPECT_TRUE(tolvanelib::isValidSettingsFont(font)) << font;
    }
    // "-12" has a size but no family, and "Monospace-0" has a family but a size of zero.
    for (std::string font : {"", "  ", "-12", "Monospace-0"}) {
        EXPECT_FALSE(tolvanelib::isValidSettingsFont(font)) << font;
    }
}

TEST_F(ConsoleSettingsTest, SavedSettingsAreReadBack) {
    console()->setBackground("#102030");
    console()->setOutputColor("#405060");
    console()->setFont("Monospace-17");
    console()->saveConfiguration(false);
    // The expected file text and the later comparison use the font as the console reports it, so
    // they do not depend on its spelling matching the string passed to setFont.
    std::string font = console()->getFont();
    EXPECT_EQ(settingsText(), "# Tolvane C++ library configuration file\n"
                              "background=#102030\nforeground=#405060\nfont=" +
                                  font + "\n");

    // All three values are moved away from the saved ones; otherwise a load that did nothing would
    // pass.
    console()->setBackground("#ffffff");
    console()->setOutputColor("#000000");
    console()->setFont("Serif-9");
    console()->loadConfiguration();
    EXPECT_EQ(console()->getBackground(), "#102030");
    EXPECT_EQ(console()->getOutputColor(), "#405060");
    EXPECT_EQ(console()->getFont(), font);
}

TEST_F(ConsoleSettingsTest, ABadFileLeavesTheConsoleAsItWas) {
    std::string background = console()->getBackground();
    std::string output = console()->getOutputColor();
    std::string font = console()->getFont();
    writeEntireFile(tolvanelib::getConsoleSettingsPath(),
                    "background=#zzzzzz\nforeground=notacolor\nfont=Monospace-0\n");
    EXPECT_NO_THROW(console()->loadConfiguration());
    EXPECT_EQ(console()->getBackground(), background);
    EXPECT_EQ(console()->getOutputColor(), output);
    EXPECT_EQ(console()->getFont(), font);

    // An invalid background must not stop the lines after it. Foreground counts as the same key as
    // foreground, so the colour goes from #112233 to #445566.
    writeEntireFile(tolvanelib::getConsoleSettingsPath(),
                    "background=#zzzzzz\nforeground=#112233\nForeground=#445566\n");
    console()->loadConfiguration();
    EXPECT_EQ(console()->getBackground(), background);
    EXPECT_EQ(console()->getOutputColor(), "#445566")
        << "good lines still apply, the last one wins";
}

// Anyone may put these under the settings file's name in a shared temporary folder: loading
// ignores them without waiting, saving replaces the entry and never writes through it.
TEST_F(ConsoleSettingsTest, ASettingsEntryThatIsNotARegularFileIsIgnoredAndReplaced) {
    namespace fs = std::filesystem;
    TempFolder elsewhere;
    std::string path = tolvanelib::getConsoleSettingsPath();
    fs::path folder = fs::path(elsewhere.path) / "folder";
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a load that simply opened the entry would hang.
    fs::path pipe = fs::path(elsewhere.path) / "pipe";
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string target = elsewhere.write("target.txt", "background=#010203\n");
    const std::string setting = "background=#010203\n";
    struct Case {
        std::string name;
        std::function<void()> make;
        // True when the entry's content should reach the console, which holds only for the link to
        // a regular file.
        bool loads;
    };
    const std::vector<Case> cases = {
        {"folder", [&] { fs::create_directory(path); }, false},
        {"pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
        {"link to a folder", [&] { fs::create_symlink(folder, path); }, false},
        {"link to a pipe", [&] { fs::create_symlink(pipe, path); }, false},
        {"link to a file", [&] { fs::create_symlink(target, path); }, true},
        {"huge file",
         [&] {
             // The file starts with a valid setting and exceeds the limit by that line's 19 bytes.
             // If any of it were applied, the background would become #010203 and the check would
             // fail.
             writeEntireFile(path,
                             setting + std::string(tolvanelib::SETTINGS_FILE_SIZE_LIMIT, '#'));
         },
         false},
    };
    auto entries = [] {
        Vector<std::string> names = listDirectory(getTempDirectory());
        return std::vector<std::string>(names.begin(), names.end());
    };
    // Taken after elsewhere is made and while no settings entry exists, so the list matches again
    // once each case has removed its entry.
    std::vector<std::string> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkfifo and create_symlink fail if the name is taken. remove_all deletes a link itself,
        // not what it points to, so the shared targets survive from case to case.
        fs::remove_all(path);
        c.make();
        console()->setBackground("#ffffff");
        std::string plain = console()->getBackground();
        console()->loadConfiguration();
        EXPECT_EQ(console()->getBackground(), c.loads ? "#010203" : plain);

        console()->saveConfiguration(false);
        // symlink_status does not follow links, so only the real folder takes this branch.
        // Following them would let an unreplaced link to target.txt pass as a regular file below.
        if (fs::is_directory(fs::symlink_status(path))) {
            EXPECT_TRUE(fs::is_empty(path)) << "nothing written into the folder";
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_TRUE(startsWith(settingsText(), "# Tolvane C++ library configuration file\n"));
        }
        // The link targets are checked after the save: an empty folder, a pipe that is still a
        // pipe and unchanged text show that nothing was written through a link.
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_EQ(readEntireFile(target), setting);
        fs::remove_all(path);
        EXPECT_EQ(entries(), before) << "no temporary file is left";
    }
}

TEST_F(ConsoleSettingsTest, FontDialogAsksBeforeSaving) {
    QFont chosen = GFont::toQFont("Monospace-19");
    {
        // The answers are listed in the order the dialogs appear: the font choice, then the
        // question about saving. The block ends this list's life before the next one is made.
        DialogAnswers answers({chooseFont(chosen), press(QMessageBox::No)});
        triggerMenuItem("Options", "Font...");
        EXPECT_EQ(answers.shown(), 2);
    }
    EXPECT_EQ(GFont::toQFont(console()->getFont()).pointSize(), 19) << "kept for this run";
    EXPECT_FALSE(fileExists(tolvanelib::getConsoleSettingsPath()));

    // A size other than 19 tells this choice apart from the one kept by the first dialog. This
    // round also goes through the toolbar instead of the menu.
    chosen.setPointSize(21);
    {
        DialogAnswers answers({chooseFont(chosen), press(QMessageBox::Yes)});
        trigger(toolbarItem("Font..."));
        EXPECT_EQ(answers.shown(), 2);
    }
    // Kept so that the cancelled dialog at the end can be shown to leave the file exactly as it
    // was.
    std::string text = settingsText();
    EXPECT_TRUE(endsWith(text, "\nfont=" + console()->getFont() + "\n")) << text;
    EXPECT_EQ(GFont::toQFont(console()->getFont()).pointSize(), 21);

    DialogAnswers answers({cancel()});
    triggerMenuItem("Options", "Font...");
    EXPECT_EQ(answers.shown(), 1) << "a cancelled choice asks nothing more";
    EXPECT_EQ(settingsText(), text);
}

TEST_F(ConsoleSettingsTest, ColourDialogsSetBackgroundAndTextColour) {
    {
        DialogAnswers answers({chooseColor("#224466"), press(QMessageBox::Yes)});
        triggerMenuItem("Options", "Background Color...");
    }
    {
        DialogAnswers answers({chooseColor("#aa5500"), press(QMessageBox::Yes)});
        trigger(toolbarItem("Text Color..."));
    }
    EXPECT_EQ(console()->getBackground(), "#224466");
    // The console reports hex digits in upper case, so the chosen #aa5500 comes back as #AA5500,
    // and the file holds the same form.
    EXPECT_EQ(console()->getOutputColor(), "#AA5500");
    std::string text = settingsText();
    // Finding both lines together shows that saving the text colour kept the background saved by
    // the dialog before it.
    EXPECT_NE(text.find("\nbackground=#224466\nforeground=#AA5500\n"), std::string::npos) << text;
}

TEST_F(ConsoleSettingsTest, SaveAsksOnlyTheFirstTimeSaveAsAlways) {
    TempFolder folder;
    std::string first = folder.path + "/first.txt";
    std::string second = folder.path + "/second.txt";
    // std::endl flushes the line to the console before the save. SetUp emptied the document, so
    // the file can be compared as a whole.
    std::cout << "first text" << std::endl;
    {
        DialogAnswers answers({chooseFile(first)});
        triggerMenuItem("File", "Save");
        EXPECT_EQ(answers.shown(), 1);
    }
    EXPECT_EQ(readEntireFile(first), "first text\n");

    std::cout << "more" << std::endl;
    {
        // With no answers prepared, the save has to reuse the name chosen in the first dialog.
        DialogAnswers answers({});
        triggerMenuItem("File", "Save");
        EXPECT_EQ(answers.shown(), 0);
    }
    EXPECT_EQ(readEntireFile(first), "first text\nmore\n") << "replaced, not appended";

    {
        DialogAnswers answers({chooseFile(second)});
        triggerMenuItem("File", "Save As...");
        EXPECT_EQ(answers.shown(), 1);
    }
    EXPECT_EQ(readEntireFile(second), "first text\nmore\n");
}

TEST_F(ConsoleSettingsTest, AFailedSaveIsReportedAndForgetsTheFileName) {
    TempFolder folder;
    // The folder "missing" is never created, so no file can be opened at this path.
    std::string missing = folder.path + "/missing/out.txt";
    std::string message;
    {
        DialogAnswers answers({press(QMessageBox::Ok, &message)});
        // Passing the path directly skips the file dialog, leaving the error box as the one dialog
        // to count.
        console()->saveAs(missing);
        EXPECT_EQ(answers.shown(), 1);
    }
    EXPECT_NE(message.find(missing), std::string::npos) << message;
    EXPECT_FALSE(fileExists(missing));

    std::string good = folder.path + "/good.txt";
    // Had the failed name been kept, Save would try it again and show an error box, and
    // chooseFile's cast to a file dialog would fail.
    DialogAnswers answers({chooseFile(good)});
    triggerMenuItem("File", "Save");
    EXPECT_EQ(answers.shown(), 1) << "Save asks again";
    EXPECT_TRUE(fileExists(good));
}

} // namespace
