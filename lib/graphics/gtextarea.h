#pragma once

#include <QTextEdit>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "graphics/ginteractor.h"
#include "graphics/gtexteditinteractor.h"
#include "graphics/gtypes.h"

class _Internal_QTextEdit;

// A multi-line text widget: plain or HTML text in a scrolling text edit, text
// appended with a colour and a weight, cursor and selection control, and a
// size in character cells. Positions count characters of the document from 0.
class GTextArea : public tolvanelib::TextEditInteractor {
public:
    GTextArea(int rows, int columns, QWidget* parent = nullptr);
    explicit GTextArea(const std::string& text = "", QWidget* parent = nullptr);
    ~GTextArea() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;

    virtual void appendFormattedText(const std::string& text, const std::string& color = "",
                                     const std::string& font = "");
    virtual void appendHtml(const std::string& html);
    virtual void appendText(const std::string& text);
    virtual int getColumns() const;
    virtual std::string getHtml() const;
    virtual std::string getPlaceholder() const;
    virtual int getRows() const;
    virtual std::string getText() const;
    virtual bool isContextMenuEnabled() const;
    virtual void setColumns(int columns);
    virtual void setContextMenuEnabled(bool enabled);
    virtual void setHtml(const std::string& html);
    virtual void setPlaceholder(const std::string& text);
    virtual void setRows(int rows);
    virtual void setRowsColumns(int rows, int columns);

    // The size of one character cell in the widget's current font.
    GDimension getRowColumnSize() const;

private:
    void createWidget(QWidget* parent);
    void applySize(double width, double height);

    std::atomic<bool> _contextMenuEnabled;
};

namespace tolvanelib {

// A piece of text and its colour ("" for the widget's own).
struct ColoredText {
    std::string text;
    std::string color;
};

// Appends the pieces at the end of the text area as appendFormattedText does, piece by piece,
// but in one edit and one scroll: a long coloured text is laid out once, not once per piece.
void appendColoredTexts(GTextArea* textArea, const std::vector<ColoredText>& pieces);

} // namespace tolvanelib

// The Qt side of GTextArea: turns text changes, scrolling, mouse and key input
// into events for its owner.
class _Internal_QTextEdit : public tolvanelib::InteractorWidget<QTextEdit, GTextArea> {
    Q_OBJECT

public:
    _Internal_QTextEdit(GTextArea* gtextArea, QWidget* parent = nullptr);
    ~_Internal_QTextEdit() override;

public slots:
    void handleTextChange();
    void handleScroll(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
