#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "graphics/ginteractor.h"

class QTextEdit;
class _Internal_QTextBrowser;
class _Internal_QTextEdit;

namespace tolvanelib {

// What the text area and the browser pane share: a Qt text edit whose cursor,
// selection, scrolling, wrapping, editing state and text they control the same
// way. Positions count characters of the document from 0.
class TextEditInteractor : public GInteractor {
public:
    QWidget* getWidget() const override;
    void setMouseListener(std::function<void(GEvent)> func) override;
    void setMouseListener(std::function<void()> func) override;

    virtual void clearSelection();
    virtual void clearText();
    virtual int getCursorPosition() const;
    virtual std::string getSelectedText() const;
    virtual int getSelectionEnd() const;
    virtual int getSelectionLength() const;
    virtual int getSelectionStart() const;
    virtual bool isEditable() const;
    virtual bool isLineWrap() const;
    virtual void moveCursorToEnd();
    virtual void moveCursorToStart();
    virtual void removeTextChangeListener();
    virtual void scrollToBottom();
    virtual void scrollToTop();
    virtual void select(int startIndex, int length);
    virtual void selectAll();
    virtual void setCursorPosition(int index, bool keepAnchor = false);
    virtual void setEditable(bool value);
    virtual void setLineWrap(bool wrap);
    virtual void setText(const std::string& text);
    virtual void setTextChangeListener(std::function<void(GEvent)> func);
    virtual void setTextChangeListener(std::function<void()> func);

protected:
    TextEditInteractor();

    // Null once Qt has deleted the widget (with its window).
    QTextEdit* textEdit() const;
    // On the GUI thread, when the widget is made and when Qt deletes it.
    void setTextEdit(QTextEdit* edit);
    // Cuts the widget's pointer back to its owner, on the GUI thread; the widget stays with its
    // Qt parent.
    void detachTextEdit();

private:
    std::atomic<QTextEdit*> _textEdit;

    // Their destructors forget the widget that Qt deletes.
    friend class ::_Internal_QTextBrowser;
    friend class ::_Internal_QTextEdit;
};

} // namespace tolvanelib
