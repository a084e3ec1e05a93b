#pragma once

// Including the console header switches the console on for the whole suite.
#include "console/console.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/consolewindow.h"
#include "graphics/gcolor.h"
#include "graphics/gthread.h"

namespace consoletesting {

const int WAIT_TIMEOUT_MS = 10000;

template <typename T>
T onGui(const std::function<T()>& read) {
    T value{};
    GThread::runOnQtGuiThread([&] { value = read(); });
    return value;
}

inline void onGui(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

inline GConsoleWindow* console() {
    return getConsoleWindow();
}

inline QTextEdit* consoleEdit() {
    return console()->getWidget()->findChild<QTextEdit*>();
}

inline std::string documentText() {
    return onGui<std::string>([] { return consoleEdit()->toPlainText().toStdString(); });
}

inline int cursorPosition() {
    return onGui<int>([] { return consoleEdit()->textCursor().position(); });
}

// Puts the text edit's cursor at position, selecting from anchor when given.
inline void placeCursor(int position, int anchor = -1) {
    onGui([=] {
        QTextCursor cursor = consoleEdit()->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        consoleEdit()->setTextCursor(cursor);
    });
}

inline void typeKeys(const std::string& text) {
    onGui([&] { QTest::keyClicks(consoleEdit(), QString::fromUtf8(text.c_str())); });
}

// Key presses that carry text but no key of QTest's ASCII table, one for
// each character (a surrogate pair is one character).
inline void typeUnmappedText(const std::string& text) {
    onGui([&] {
        for (uint code : QString::fromStdString(text).toUcs4()) {
            QString typed = QString::fromUcs4(&code, 1);
            QTest::sendKeyEvent(QTest::Press, consoleEdit(), Qt::Key_unknown, typed,
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, consoleEdit(), Qt::Key_unknown, typed,
                                Qt::NoModifier);
        }
    });
}

// Positions of the document count characters, not the bytes of UTF-8.
inline int characterCount(const std::string& text) {
    return QString::fromStdString(text).size();
}

// Keys sent to the console's window, as the platform sends them: they go to
// whatever widget of the window has the keyboard focus.
inline void typeIntoWindow(const std::string& text) {
    onGui([&] {
        QWindow* window = console()->getWidget()->windowHandle();
        for (char ch : text) {
            if (ch == '\n') {
                QTest::keyClick(window, Qt::Key_Return);
            } else {
                QTest::keyClick(window, ch);
            }
        }
    });
}

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    onGui([=] { QTest::keyClick(consoleEdit(), static_cast<Qt::Key>(key), modifiers); });
}

// The colour and weight of the character at a position.
struct Look {
    int rgb;
    bool bold;
};

inline Look look(const std::string& color, bool bold) {
    return Look{GColor::convertColorToRGB(color), bold};
}

inline bool operator==(const Look& a, const Look& b) {
    return a.rgb == b.rgb && a.bold == b.bold;
}

inline std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << GColor::convertRGBToColor(look.rgb) << (look.bold ? " bold" : " normal");
}

inline Look lookAt(int position) {
    return onGui<Look>([=] {
        QTextCursor cursor(consoleEdit()->document());
        cursor.setPosition(position + 1);
        QTextCharFormat format = cursor.charFormat();
        return Look{static_cast<int>(format.foreground().color().rgb() & 0xffffff),
                    format.fontWeight() > QFont::Normal};
    });
}

inline bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_TIMEOUT_MS);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A line typed ahead gives an input area before the read starts: ask the read itself.
inline bool consoleIsReading() {
    return onGui<bool>([] { return console()->isWaitingForInput(); });
}

// Reads one line with std::getline on this thread while another thread
// drives the keyboard once the read waits. The keys must end the read.
inline bool readLineWhileTyping(const std::function<void()>& keys, std::string& line) {
    std::atomic<bool> reading(false);
    std::thread typist([&] {
        reading = waitFor(consoleIsReading);
        if (reading) {
            keys();
        } else {
            pressKey(Qt::Key_D, Qt::ControlModifier);
        }
    });
    bool read = static_cast<bool>(std::getline(std::cin, line));
    typist.join();
    EXPECT_TRUE(reading) << "the read never started waiting";
    return read;
}

inline std::string readLineWhileTyping(const std::function<void()>& keys) {
    std::string line;
    EXPECT_TRUE(readLineWhileTyping(keys, line));
    return line;
}

// Keeps long texts out of the real standard output (and the test log) while it lives.
class EchoOff {
public:
    EchoOff() { setConsoleEcho(false); }
    ~EchoOff() { setConsoleEcho(true); }
};

// Each test starts on an empty document with nothing typed and std::cin good.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::cin.clear();
        onGui([] { consoleEdit()->clear(); });
    }
};

} // namespace consoletesting
