#pragma once

#include <QRadioButton>
#include <string>

#include "collections/map.h"
#include "graphics/gcheckable.h"
#include "graphics/ginteractor.h"

class QButtonGroup;
class _Internal_QRadioButton;

// A choice button in a named group, of which at most one button is checked; the group is the
// same in every window. Fires "change" when the user clicks it, never when the program checks
// it or when it loses its check to another button of its group.
class GRadioButton : public tolvanelib::CheckableInteractor<_Internal_QRadioButton> {
public:
    explicit GRadioButton(const std::string& text = "", const std::string& group = "default",
                          bool checked = false, QWidget* parent = nullptr);

    ~GRadioButton() override;

    std::string getType() const override;

private:
    // The group of that name, made on first use; GUI thread only.
    static QButtonGroup* getButtonGroup(const std::string& group);

    // Groups by name; read and written on the GUI thread only. A group is never removed: Qt
    // takes a button out of its group when the button is deleted.
    static Map<std::string, QButtonGroup*> _buttonGroups;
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
