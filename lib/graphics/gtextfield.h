#pragma once

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "collections/vector.h"
#include "graphics/ginteractor.h"

class _Internal_QLineEdit;
class _Internal_QSpinBox;
class _Internal_QDoubleSpinBox;

// A one-line input field: free text in a line edit, or a whole or real number
// in a spin box, fixed by the constructor used. Fires "action" on Return or
// Enter and "textchange" on every change of its text.
class GTextField : public GInteractor {
public:
    enum InputType : int32_t { INPUT_TEXT = 0, INPUT_INTEGER = 1, INPUT_REAL = 2 };

    GTextField(const std::string& text = "", int charsWide = 0, QWidget* parent = nullptr);
    GTextField(int charsWide, QWidget* parent = nullptr);
    GTextField(int value, int min, int max, int step, QWidget* parent = nullptr);
    GTextField(double value, double min, double max, double step, QWidget* parent = nullptr);
    ~GTextField() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual int getCharsWide() const;
    virtual InputType getInputType() const;
    virtual int getMaxLength() const;
    virtual std::string getPlaceholder() const;
    virtual std::string getText() const;
    virtual std::string getValue() const;
    virtual bool getValueAsBool() const;
    virtual char getValueAsChar() const;
    virtual double getValueAsDouble() const;
    virtual int getValueAsInt() const;
    virtual int getValueAsInteger() const;
    virtual bool isAutocompleteEnabled() const;
    virtual bool isEditable() const;
    virtual void removeTextChangeListener();
    virtual void setAutocompleteList(std::initializer_list<std::string> strings);
    virtual void setAutocompleteList(const Vector<std::string>& strings);
    virtual void setAutocompleteEnabled(bool enabled);
    virtual void setCharsWide(int charsWide);
    virtual void setEditable(bool value);
    virtual void setMaxLength(int maxLength);
    virtual void setPlaceholder(const std::string& text);
    virtual void setText(const std::string& text);
    virtual void setTextChangeListener(std::function<void(GEvent)> func);
    virtual void setTextChangeListener(std::function<void()> func);
    virtual void setValue(bool value);
    virtual void setValue(char value);
    virtual void setValue(double value);
    virtual void setValue(int value);
    virtual void setValue(const std::string& value);
    virtual bool valueIsBool() const;
    virtual bool valueIsChar() const;
    virtual bool valueIsDouble() const;
    virtual bool valueIsInt() const;
    virtual bool valueIsInteger() const;
    virtual bool valueIsReal() const;

protected:
    std::string getActionEventType() const override;

private:
    // The line edit that holds the text: the field itself or a spin box's own.
    QLineEdit* lineEdit() const;
    int charAdvance() const;

    _Internal_QLineEdit* _iqlineedit;
    _Internal_QSpinBox* _iqspinbox;
    _Internal_QDoubleSpinBox* _iqdoublespinbox;
    InputType _inputType;
};

namespace tolvanelib {

// What the text field's Qt-side widgets share: Return or Enter fires "action" while the field
// takes it, other keys follow the interactors' rule, and every change of the text fires
// "textchange".
template <typename QtField>
class TextFieldWidget : public InteractorWidget<QtField, GTextField> {
public:
    using InteractorWidget<QtField, GTextField>::InteractorWidget;

    void keyPressEvent(QKeyEvent* event) override {
        require::nonNull(event, this->caller("keyPressEvent"), "event");
        if (!this->accepts("action")) {
            this->keyPressToOwner(event);
            return;
        }
        QtField::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            this->fireOwnerEvent(ACTION_EVENT, ACTION_PERFORMED, "action");
        }
    }

    void keyReleaseEvent(QKeyEvent* event) override { this->keyReleaseToOwner(event); }

    void handleTextChange(const QString&) {
        this->fireOwnerEvent(KEY_EVENT, KEY_TYPED, "textchange");
    }
};

// The Qt side of a number field, whole (QSpinBox) or real (QDoubleSpinBox): a spin box with
// its range and step, whose own line edit holds the text.
template <typename SpinBox, typename Number>
class SpinBoxAdaptor : public TextFieldWidget<SpinBox> {
public:
    SpinBoxAdaptor(GTextField* textField, const char* className, Number min, Number max,
                   Number step, QWidget* parent)
        : TextFieldWidget<SpinBox>(textField, className, parent) {
        this->setRange(min, max);
        this->setSingleStep(step);
        QObject::connect(this, &SpinBox::textChanged, this, &SpinBoxAdaptor::handleTextChange);
    }

    virtual QLineEdit* lineEdit() const { return SpinBox::lineEdit(); }
};

} // namespace tolvanelib

class _Internal_QLineEdit : public tolvanelib::TextFieldWidget<QLineEdit> {
    Q_OBJECT

public:
    _Internal_QLineEdit(GTextField* textField, QWidget* parent = nullptr);

public slots:
    // "statechange" follows every "textchange".
    void handleTextChange(const QString& text);
};

class _Internal_QSpinBox : public tolvanelib::SpinBoxAdaptor<QSpinBox, int> {
    Q_OBJECT

public:
    _Internal_QSpinBox(GTextField* textField, int min, int max, int step = 1,
                       QWidget* parent = nullptr);
};

class _Internal_QDoubleSpinBox : public tolvanelib::SpinBoxAdaptor<QDoubleSpinBox, double> {
    Q_OBJECT

public:
    _Internal_QDoubleSpinBox(GTextField* textField, double min, double max, double step = 0.1,
                             QWidget* parent = nullptr);
};
