#pragma once

#include <QCheckBox>
#include <string>

#include "graphics/gcheckable.h"
#include "graphics/ginteractor.h"

class _Internal_QCheckBox;

// An on/off box with a text; fires "change" whenever its state changes, by the user or by the
// program. A "&" in the text marks the next letter as mnemonic.
class GCheckBox : public tolvanelib::CheckableInteractor<_Internal_QCheckBox> {
public:
    explicit GCheckBox(const std::string& text = "", bool checked = false,
                       QWidget* parent = nullptr);

    ~GCheckBox() override;

    std::string getType() const override;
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
