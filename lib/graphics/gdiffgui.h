#pragma once

#include <string>

#include "graphics/ggenericinteractor.h"

class GTextArea;
class GWindow;
class QSplitter;

// A window that shows an expected text and an actual text side by side, with
// numbered lines and scrolling kept in step, above the list of their
// differences. Each window lives until the program ends; closing hides it.
class GDiffGui {
public:
    static const std::string COLOR_EXPECTED;
    static const std::string COLOR_EXPECTED_DARK_MODE;
    static const std::string COLOR_LINE_NUMBERS;
    static const std::string COLOR_LINE_NUMBERS_DARK_MODE;
    static const std::string COLOR_STUDENT;
    static const std::string COLOR_STUDENT_DARK_MODE;

    // Opens a new comparison window and returns once it is shown. diffFlags
    // are diff::diff's option flags; flag has no effect.
    static void showDialog(const std::string& name1, const std::string& text1,
                           const std::string& name2, const std::string& text2, int diffFlags = 0,
                           bool flag = false);

    GDiffGui(const std::string& name1, const std::string& text1, const std::string& name2,
             const std::string& text2, int diffFlags = 0, bool flag = false);
    virtual ~GDiffGui();

    // Fills a side pane: the first line is the title, the others are numbered from 1.
    void setupLeftRightText(GTextArea* textArea, const std::string& text);
    void setupDiffText(const std::string& diffText);
    // The other side pane follows the left (true) or the right (false) pane.
    void syncScrollBars(bool left);

private:
    void build(const std::string& name1, const std::string& text1, const std::string& name2,
               const std::string& text2, int diffFlags);
    GTextArea* makePane(const std::string& font);

    GWindow* _window;
    QSplitter* _hsplitter;
    QSplitter* _vsplitter;
    GTextArea* _textAreaLeft;
    GTextArea* _textAreaRight;
    GTextArea* _textAreaBottom;
    GGenericInteractor<QSplitter>* _hsplitterInteractor;
    GGenericInteractor<QSplitter>* _vsplitterInteractor;
};
