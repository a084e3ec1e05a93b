#pragma once

#include <QCheckBox>
#include <atomic>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QCheckBox;

// An on/off box with a text; fires "change" whenever its state changes, by the user or by the
// program. A "&" in the text marks the next letter as mnemonic.
class GCheckBox : public GInteractor {
public:
    explicit GCheckBox(const std::string& text = "", bool checked = false,
                       QWidget* parent = nullptr);
    ~GCheckBox() override;

    std::string getActionCommand() const override;
    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual std::string getText() const;
    virtual bool isChecked() const;
    virtual bool isSelected() const;
    virtual void setChecked(bool checked);
    virtual void setSelected(bool selected);
    virtual void setText(const std::string& text);
    virtual void toggle();

protected:
    std::string getActionEventType() const override;

private:
    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QCheckBox*> _iqcheckbox;

    friend class _Internal_QCheckBox;
};

class _Internal_QCheckBox : public tolvanelib::InteractorWidget<QCheckBox, GCheckBox> {
    Q_OBJECT

public:
    _Internal_QCheckBox(GCheckBox* checkBox, bool checked = false, QWidget* parent = nullptr);
    ~_Internal_QCheckBox() override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

signals:
    void doubleClicked();

public slots:
    void handleStateChange(int state);
};
