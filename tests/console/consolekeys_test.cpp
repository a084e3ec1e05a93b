// Typing, editing, history, end of input and the clipboard keys of the
// console: keys go to the console's text edit on the GUI thread while this
// (the program's) thread waits in std::getline.
#include "consoletesting.h"

#include <QCoreApplication>
#include <QFont>
#include <QInputMethodEvent>

#include "graphics/gclipboard.h"
#include "graphics/gfont.h"

namespace {

using namespace consoletesting;

const std::string PROMPT = "out> ";
// The length of PROMPT, so the document position where typed text begins when the prompt comes
// first: "out> " fills positions 0 to 4. The two constants must change together.
const int LINE_START = 5;

// One step of a key sequence: text typed, a key pressed, or the cursor placed.
struct Step {
    // Decides which of the other fields count: text for TYPE and UNMAPPED, key and modifiers for
    // KEY, key and anchor for CURSOR.
    enum Kind { TYPE, UNMAPPED, KEY, CURSOR } kind;
    std::string text;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Used by CURSOR steps only; -1 means that no anchor was given.
    int anchor;
};

Step typed(const std::string& text) {
    return {Step::TYPE, text, 0, Qt::NoModifier, -1};
}

Step unmapped(const std::string& text) {
    return {Step::UNMAPPED, text, 0, Qt::NoModifier, -1};
}

Step key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {Step::KEY, "", key, modifiers, -1};
}

// The position travels in the key field, and run() hands it to placeCursor. Positions count from
// the start of the document, prompt included, so 6 lies just after the first typed character.
Step cursorAt(int position, int anchor = -1) {
    return {Step::CURSOR, "", position, Qt::NoModifier, anchor};
}

// Plays the steps strictly in order, as each one depends on the cursor, selection and text left by
// the one before. The last branch takes whatever is not matched above, so a new kind without its
// own branch would be played as a cursor placement.
void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.kind == Step::TYPE) {
            typeKeys(step.text);
        } else if (step.kind == Step::UNMAPPED) {
            typeUnmappedText(step.text);
        } else if (step.kind == Step::KEY) {
            pressKey(step.key, step.modifiers);
        } else {
            placeCursor(step.key, step.anchor);
        }
    }
}

// One row of the table below. Its steps leave out the final Return, which the test presses itself;
// that is why shown ends in a line break and line does not.
struct EditCase {
    std::string name;
    std::vector<Step> steps;
    std::string line;  // what the program receives
    std::string shown; // the document afterwards
};

// GoogleTest prints a parameter with this operator, so a failure names the case instead of dumping
// its bytes.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
    return out << c.name;
}

class ConsoleEditTest : public ConsoleTest, public ::testing::WithParamInterface<EditCase> {};

// After every sequence the screen shows exactly the line the program gets,
// bold in the input colour, after the untouched prompt.
TEST_P(ConsoleEditTest, ScreenAndProgramAgree) {
    const EditCase& c = GetParam();
    std::cout << PROMPT << std::flush;
    std::string line = readLineWhileTyping([&] {
        run(c.steps);
        // Ends the waiting read. The cursor may stand anywhere in the line by now, and the program
        // must still get the whole line.
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(documentText(), c.shown);
    Look input = look(console()->getUserInputColor(), true);
    Look output = look(console()->getOutputColor(), false);
    // The prompt has to keep the plain output look even after cases that select it or put the
    // cursor in it.
    for (int i = 0; i < LINE_START; i++) {
        EXPECT_EQ(lookAt(i), output) << "prompt character " << i;
    }
    // Counts back from the end, with 1 for the final line break. For "plain" that is 9 - 3 - 1 =
    // 5. For the case with a leading tab it is 8 - 1 - 1 = 6, which skips the tab that is in the
    // document but not in the line. The size of the strings would not do, as it counts UTF-8
    // bytes, two for "é".
    int lineStart = characterCount(c.shown) - characterCount(c.line) - 1;
    for (int i = 0; i < characterCount(c.line); i++) {
        EXPECT_EQ(lookAt(lineStart + i), input) << "typed character " << i;
    }
}

// Some cases need tracing. In "selectionIntoOutputIsKept" the selection runs from 1, inside the
// prompt, to 6, after the "a"; the "x" lands at 6 and nothing is removed. In "deleteAtEnd" Delete
// has nothing to its right and takes the last character instead. In
// "backspaceAndDeleteTakeWholeCharacters" Backspace drops the last emoji, three Lefts stop before
// the "a", Backspace drops the other emoji and Delete the "a", which leaves "Ñé日". An emoji is two
// UTF-16 units in Qt, so removing a single unit would leave half a character.
const EditCase EDIT_CASES[] = {
    {"plain", {typed("abc")}, "abc", "out> abc\n"},
    {"insertInside",
     {typed("abc"), key(Qt::Key_Left), key(Qt::Key_Left), typed("x")},
     "axbc",
     "out> axbc\n"},
    {"insertAtLineStart", {typed("abc"), key(Qt::Key_Home), typed("z")}, "zabc", "out> zabc\n"},
    {"replaceSelection",
     {typed("abcd"), key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier),
      typed("x")},
     "abx",
     "out> abx\n"},
    {"selectionIntoOutputIsKept", {typed("ab"), cursorAt(6, 1), typed("x")}, "axb", "out> axb\n"},
    {"typingInOutputAppends", {typed("ab"), cursorAt(1), typed("c")}, "abc", "out> abc\n"},
    {"controlCharactersAreDropped",
     {typed("a"), unmapped("\x01\xc2\x85\xe2\x80\xa8"), typed("b")},
     "ab",
     "out> ab\n"},
    // The text document would show these two as line breaks.
    {"frameMarksAreDropped",
     {typed("a"), unmapped("\xef\xb7\x90\xef\xb7\x91"), typed("b")},
     "ab",
     "out> ab\n"},
    {"anyScript", {unmapped("José Ñandú 日本")}, "José Ñandú 日本", "out> José Ñandú 日本\n"},
    {"editingAmongWideCharacters",
     {unmapped("Jos Ñanxdú 本"), key(Qt::Key_Left), unmapped("日"), key(Qt::Key_Home),
      key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right), unmapped("é"), key(Qt::Key_Right),
      key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Delete),
      key(Qt::Key_End), unmapped("語")},
     "José Ñandú 日本語",
     "out> José Ñandú 日本語\n"},
    {"backspaceAndDeleteTakeWholeCharacters",
     {unmapped("Ñ😀aé日😀"), key(Qt::Key_Backspace), key(Qt::Key_Left), key(Qt::Key_Left),
      key(Qt::Key_Left), key(Qt::Key_Backspace), key(Qt::Key_Delete)},
     "Ñé日",
     "out> Ñé日\n"},
    {"replaceWideSelection",
     {unmapped("日本語"), key(Qt::Key_Left, Qt::ShiftModifier),
      key(Qt::Key_Left, Qt::ShiftModifier), unmapped("ü")},
     "日ü",
     "out> 日ü\n"},
    {"backspaceInside",
     {typed("abcd"), key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Backspace)},
     "acd",
     "out> acd\n"},
    {"backspaceInOutput", {typed("abc"), cursorAt(1), key(Qt::Key_Backspace)}, "ab", "out> ab\n"},
    {"backspaceAtLineStart",
     {typed("ab"), key(Qt::Key_Home), key(Qt::Key_Backspace)},
     "ab",
     "out> ab\n"},
    {"deleteInside", {typed("abc"), key(Qt::Key_Home), key(Qt::Key_Delete)}, "bc", "out> bc\n"},
    {"deleteAtEnd", {typed("abc"), key(Qt::Key_Delete)}, "ab", "out> ab\n"},
    {"deleteBeforeLast", {typed("abc"), key(Qt::Key_Left), key(Qt::Key_Delete)}, "ab", "out> ab\n"},
    {"leftStopsAtLineStart",
     {typed("ab"), key(Qt::Key_Home), key(Qt::Key_Left), typed("x")},
     "xab",
     "out> xab\n"},
    {"rightStopsAtLineEnd", {typed("ab"), key(Qt::Key_Right), typed("x")}, "abx", "out> abx\n"},
    {"editsKeepTheLineTracked",
     {typed("abcd"), key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Backspace), key(Qt::Key_End),
      typed("e"), key(Qt::Key_Home), key(Qt::Key_Delete), typed("f")},
     "fcde",
     "out> fcde\n"},
    {"tabGoesIntoTheTextNotTheLine", {key(Qt::Key_Tab), typed("a")}, "a", "out> \ta\n"},
    {"tabInsideTheLineIsSwallowed",
     {typed("ab"), key(Qt::Key_Left), key(Qt::Key_Tab), typed("c")},
     "acb",
     "out> acb\n"},
    {"ctrlAndAltNeverType",
     {typed("a"), key(Qt::Key_B, Qt::AltModifier), key(Qt::Key_E, Qt::ControlModifier)},
     "a",
     "out> a\n"},
};

INSTANTIATE_TEST_SUITE_P(Keys, ConsoleEditTest, ::testing::ValuesIn(EDIT_CASES),
                         [](const ::testing::TestParamInfo<EditCase>& edit) {
                             // The name becomes the end of the test's full name, as in
                             // Keys/ConsoleEditTest.ScreenAndProgramAgree/plain. GoogleTest
                             // therefore needs it to be unique in the table and made of ASCII
                             // letters, digits and underscores only.
                             return edit.param.name;
                         });

using ConsoleKeysTest = ConsoleTest;

// While no read waits, typing adds to the end of the line and Backspace takes from it.
TEST_F(ConsoleKeysTest, LinesTypedAheadWaitForLaterReads) {
    // No read is waiting yet, so the edits work on a line typed ahead: "firts" loses two
    // characters, becomes "fir", and "st" completes "first".
    typeKeys("firts");
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Backspace);
    typeKeys("st");
    pressKey(Qt::Key_Return);
    typeUnmappedText("secónd");
    // Key_Enter is the keypad's key, distinct in Qt from Key_Return; both must end a line.
    pressKey(Qt::Key_Enter);
    std::string line;
    // Both lines are complete by now, so these reads return without further typing, in the order
    // the lines were entered.
    ASSERT_TRUE(std::getline(std::cin, line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(std::getline(std::cin, line));
    EXPECT_EQ(line, "secónd");
    EXPECT_EQ(documentText(), "first\nsecónd\n");
}

// A read brings the console to the front and the game gives it focus between
// reads; keys typed at those moments still reach the line being typed.
TEST_F(ConsoleKeysTest, KeysTypedWhileTheConsoleTakesFocusAreKept) {
    console()->toFront();
    typeIntoWindow("a");
    console()->requestFocus();
    typeIntoWindow("b");
    // Waits for both letters to show up before the line is ended, so a lost key is reported here
    // with the text that did arrive.
    ASSERT_TRUE(waitFor([] { return documentText() == "ab"; })) << documentText();
    typeIntoWindow("\n");
    std::string line;
    ASSERT_TRUE(std::getline(std::cin, line));
    EXPECT_EQ(line, "ab");
}

TEST_F(ConsoleKeysTest, HistoryStepsThroughEnteredLines) {
    typeKeys("one");
    pressKey(Qt::Key_Return);
    typeKeys("two");
    pressKey(Qt::Key_Return);
    std::string line;
    // Both lines are taken out first; otherwise the read below would be answered by "one" at once
    // instead of waiting for the history keys.
    std::getline(std::cin, line);
    std::getline(std::cin, line);

    std::vector<std::string> shown;
    // The text after the last line break, which is the line being edited. Without a break rfind
    // gives npos, and npos + 1 wraps to 0, so the whole text is returned.
    auto typedLine = [] {
        std::string text = documentText();
        return text.substr(text.rfind('\n') + 1);
    };
    line = readLineWhileTyping([&] {
        // Up goes from the newest line to the oldest, "two" then "one". Down returns to "two", and
        // one more Down steps past the newest to an empty line, from which Up finds "two" again.
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            pressKey(key);
            shown.push_back(typedLine());
        }
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"two", "one", "two", "", "two"}));
    EXPECT_EQ(line, "two");
}

TEST_F(ConsoleKeysTest, HistoryRecallsWideText) {
    typeUnmappedText("Ñandú 日本");
    pressKey(Qt::Key_Return);
    std::string line;
    ASSERT_TRUE(std::getline(std::cin, line));
    EXPECT_EQ(line, "Ñandú 日本");

    line = readLineWhileTyping([] {
        // Left stops between the last two characters, Backspace takes the "日" and "の" goes in its
        // place. Only the recalled copy changes; the line entered earlier stays as it was on the
        // screen.
        pressKey(Qt::Key_Up);
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Backspace);
        typeUnmappedText("の");
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "Ñandú の本");
    EXPECT_EQ(documentText(), "Ñandú 日本\nÑandú の本\n");
}

// An input method shows its composition in place and commits the text as typed.
TEST_F(ConsoleKeysTest, InputMethodTextIsTyped) {
    std::cout << PROMPT << std::flush;
    std::string line = readLineWhileTyping([] {
        typeKeys("ab");
        // Between "a" and "b", so the test also shows that composed text goes in at the cursor and
        // not at the end.
        placeCursor(LINE_START + 1);
        // sendEvent runs the handler in the calling thread, so it has to be called on the GUI
        // thread. It returns after the event is handled and does not take ownership, which is why
        // the event can live on the stack.
        onGui([] {
            QInputMethodEvent composing("にほん", {});
            QCoreApplication::sendEvent(consoleEdit(), &composing);
        });
        EXPECT_EQ(documentText(), PROMPT + "ab") << "a composition is not yet text";
        onGui([] {
            QInputMethodEvent committed;
            // Only the commit string becomes text; it goes between the two letters and gives
            // "a日本b".
            committed.setCommitString("日本");
            QCoreApplication::sendEvent(consoleEdit(), &committed);
        });
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "a日本b");
    EXPECT_EQ(documentText(), PROMPT + "a日本b\n");
}

TEST_F(ConsoleKeysTest, CtrlDEndsAReadOnlyOnAnEmptyLine) {
    std::string line;
    // This form passes on whether the read succeeded. Ctrl+D on an empty line makes it fail with
    // the end-of-file state set.
    EXPECT_FALSE(readLineWhileTyping([] { pressKey(Qt::Key_D, Qt::ControlModifier); }, line));
    EXPECT_TRUE(std::cin.eof());

    // While the end-of-file state is set, getline fails without reading, so the second half would
    // never wait for keys.
    std::cin.clear();
    line = readLineWhileTyping([] {
        typeKeys("ab");
        // With text on the line the same key neither ends the input nor drops what was typed;
        // Return then enters "ab".
        pressKey(Qt::Key_D, Qt::ControlModifier);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "ab");
}

TEST_F(ConsoleKeysTest, FontKeysStayWithinTheirLimits) {
    struct FontCase {
        int size;
        int key;
        int expected;
    };
    // Each limit is tried from the limit itself, where 255 and 4 must stay put, and a step from
    // 254 must still reach 255. Both Key_Equal and Key_Plus enlarge the font.
    for (FontCase c : {FontCase{255, Qt::Key_Equal, 255}, FontCase{254, Qt::Key_Plus, 255},
                       FontCase{4, Qt::Key_Minus, 4}, FontCase{10, Qt::Key_Minus, 9}}) {
        setConsoleFont("Monospace-" + std::to_string(c.size));
        pressKey(c.key, Qt::ControlModifier);
        EXPECT_EQ(GFont::toQFont(getConsoleFont()).pointSize(), c.expected) << c.size;
    }
    // The loop leaves size 9, so 12 can only come from this key. The empty document at the end
    // shows that none of these keys typed its character.
    pressKey(Qt::Key_0, Qt::ControlModifier);
    QFont font = GFont::toQFont(getConsoleFont());
    EXPECT_EQ(font.family().toStdString(), "Monospace");
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(documentText(), "");
}

TEST_F(ConsoleKeysTest, PasteEntersAllButTheLastLine) {
    GClipboard::set("a\r\nb");
    // No Return is pressed: the break inside the pasted text ends the read. "\r\n" counts as one
    // break, so no empty line comes between "a" and "b".
    std::string line = readLineWhileTyping([] { pressKey(Qt::Key_V, Qt::ControlModifier); });
    EXPECT_EQ(line, "a");
    EXPECT_EQ(documentText(), "a\nb");

    GClipboard::set("c");
    line = readLineWhileTyping([] {
        // The "b" left over from the first paste is still being edited, so "c" joins it and Return
        // enters "bc".
        pressKey(Qt::Key_Insert, Qt::ShiftModifier);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "bc");
}

TEST_F(ConsoleKeysTest, PastedWideTextIsTypedWhole) {
    GClipboard::set("José\r\nÑandú 😀日本");
    std::string line = readLineWhileTyping([] { pressKey(Qt::Key_V, Qt::ControlModifier); });
    EXPECT_EQ(line, "José");

    GClipboard::set("é");
    line = readLineWhileTyping([] {
        // The rest, "Ñandú 😀日本", is on the line with the cursor at its end. Two Lefts stop behind
        // the emoji and Backspace must take all of it. Home then leads to the start of this line,
        // not of the document, and "é" goes in there.
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Backspace);
        pressKey(Qt::Key_Home);
        pressKey(Qt::Key_V, Qt::ControlModifier);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "éÑandú 日本");
    EXPECT_EQ(documentText(), "José\néÑandú 日本\n");
}

TEST_F(ConsoleKeysTest, CutTakesOnlyTypedTextCopyTakesAny) {
    std::cout << PROMPT << std::flush;
    std::string line = readLineWhileTyping([] {
        typeKeys("abc");
        pressKey(Qt::Key_Left, Qt::ShiftModifier);
        pressKey(Qt::Key_Left, Qt::ShiftModifier);
        pressKey(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(GClipboard::get(), "bc");

        // Selects from 3, the ">" of the prompt, to 6, behind the typed "a". The cut is refused as
        // a whole: it neither takes the "a" nor replaces the "bc" on the clipboard. Copy changes
        // no text, so it may take all of "> a".
        placeCursor(LINE_START + 1, 3);
        pressKey(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(GClipboard::get(), "bc") << "a cut reaching into the output does nothing";
        pressKey(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(GClipboard::get(), "> a");

        pressKey(Qt::Key_End);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "a");
    EXPECT_EQ(documentText(), PROMPT + "a\n");
}

TEST_F(ConsoleKeysTest, OutputArrivingWhileTypingGoesBeforeTheTypedLine) {
    std::string line = readLineWhileTyping([] {
        typeKeys("ab");
        // Printed in the middle of a line. Both texts must go above "ab" and leave the line
        // editable: "c" makes it "abc", then Left and Backspace remove the "b".
        console()->print("late\n");
        console()->print("error\n", true);
        typeKeys("c");
        pressKey(Qt::Key_Left);
        pressKey(Qt::Key_Backspace);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "ac");
    EXPECT_EQ(documentText(), "late\nerror\nac\n");
    // In "late\nerror\nac\n" the three lines begin at 0, 5 and 11, one position for each of the
    // three looks.
    EXPECT_EQ(lookAt(0), look(console()->getOutputColor(), false));
    EXPECT_EQ(lookAt(5), look(console()->getErrorColor(), false));
    EXPECT_EQ(lookAt(11), look(console()->getUserInputColor(), true));
}

TEST_F(ConsoleKeysTest, ATypedLineThatWasClearedAwayIsShownAgain) {
    std::string line = readLineWhileTyping([] {
        typeKeys("ab");
        // Empties only the view, not the line being typed. The next key has to bring back "ab"
        // before it adds "c", or screen and program would disagree.
        onGui([] { consoleEdit()->clear(); });
        typeKeys("c");
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(documentText(), "abc\n");
}

TEST_F(ConsoleKeysTest, RightButtonLeavesTheCursorAlone) {
    std::cout << "some output\nmore" << std::flush;
    int before = cursorPosition();
    // The click goes to the viewport because that is the child widget of a scroll area that
    // receives mouse events.
    onGui([] { QTest::mouseClick(consoleEdit()->viewport(), Qt::RightButton, {}, QPoint(5, 5)); });
    EXPECT_EQ(cursorPosition(), before);
    // The left click near the top left corner does move the cursor back, which shows that clicks
    // arrive and that the check above can fail.
    onGui([] { QTest::mouseClick(consoleEdit()->viewport(), Qt::LeftButton, {}, QPoint(2, 2)); });
    EXPECT_LT(cursorPosition(), before);
}

} // namespace
