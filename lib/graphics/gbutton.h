#pragma once

#include <QToolButton>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QPushButton;

// Positions of the older text-position form; GButton ignores them.
enum SwingConstants {
    SWING_CENTER = 0,
    SWING_TOP = 1,
    SWING_LEFT = 2,
    SWING_BOTTOM = 3,
    SWING_RIGHT = 4
};

// A push button with a text, an optional icon and a keyboard shortcut; fires
// "click" when pressed. A "&" in the text marks the next letter as mnemonic.
class GButton : public GInteractor {
public:
    explicit GButton(const std::string& text = "", const std::string& iconFileName = "",
                     QWidget* parent = nullptr);
    GButton(const std::string& text, const QIcon& icon, QWidget* parent = nullptr);
    GButton(const std::string& text, const QPixmap& icon, QWidget* parent = nullptr);
    ~GButton() override;

    std::string getAccelerator() const override;
    std::string getActionCommand() const override;
    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;
    void setAccelerator(const std::string& accelerator) override;
    void setIcon(const QIcon& icon) override;
    void setIcon(const QPixmap& icon) override;
    void setIcon(const std::string& filename, bool retainIconSize = true) override;

    virtual std::string getText() const;
    virtual GInteractor::TextPosition getTextPosition() const;
    virtual void setText(const std::string& text);
    virtual void setTextPosition(GInteractor::TextPosition position);
    virtual void setTextPosition(SwingConstants horizontal, SwingConstants vertical);

private:
    void createWidget(QWidget* parent);

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QPushButton*> _iqpushbutton;

    friend class _Internal_QPushButton;
};

// The Qt side of GButton, a tool button so that text and icon can be arranged.
class _Internal_QPushButton : public tolvanelib::InteractorWidget<QToolButton, GButton> {
    Q_OBJECT

public:
    _Internal_QPushButton(GButton* button, QWidget* parent = nullptr);
    ~_Internal_QPushButton() override;

signals:
    void doubleClicked();

public slots:
    void handleClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
