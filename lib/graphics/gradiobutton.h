#pragma once

#include <QRadioButton>
#include <atomic>
#include <string>

#include "collections/map.h"
#include "graphics/ginteractor.h"

class QButtonGroup;
class _Internal_QRadioButton;

// A choice button in a named group, of which at most one button is checked; the group is the
// same in every window. Fires "change" when the user clicks it, never when the program checks
// it or when it loses its check to another button of its group.
class GRadioButton : public GInteractor {
public:
    explicit GRadioButton(const std::string& text = "", const std::string& group = "default",
                          bool checked = false, QWidget* parent = nullptr);
    ~GRadioButton() override;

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
    // The group of that name, made on first use; GUI thread only.
    static QButtonGroup* getButtonGroup(const std::string& group);

    // Groups by name; read and written on the GUI thread only. A group is never removed: Qt
    // takes a button out of its group when the button is deleted.
    static Map<std::string, QButtonGroup*> _buttonGroups;

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QRadioButton*> _iqradioButton;

    friend class _Internal_QRadioButton;
};

class _Internal_QRadioButton : public tolvanelib::InteractorWidget<QRadioButton, GRadioButton> {
    Q_OBJECT

public:
    _Internal_QRadioButton(GRadioButton* radioButton, bool checked = false,
                           QWidget* parent = nullptr);
    ~_Internal_QRadioButton() override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

signals:
    void doubleClicked();

public slots:
    void handleClick();
};
