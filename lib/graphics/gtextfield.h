#pragma once

#include <QDoubleSpinBox>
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

class _Internal_QLineEdit : public QLineEdit, public _Internal_QWidget {
    Q_OBJECT

public:
    _Internal_QLineEdit(GTextField* textField, QWidget* parent = nullptr);

    void detach() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

public slots:
    void handleTextChange(const QString&);

private:
    GTextField* _gtextfield;
};

class _Internal_QSpinBox : public QSpinBox, public _Internal_QWidget {
    Q_OBJECT

public:
    _Internal_QSpinBox(GTextField* textField, int min, int max, int step = 1,
                       QWidget* parent = nullptr);

    void detach() override;
    virtual QLineEdit* lineEdit() const;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

public slots:
    void handleTextChange(const QString&);

private:
    GTextField* _gtextfield;
};

class _Internal_QDoubleSpinBox : public QDoubleSpinBox, public _Internal_QWidget {
    Q_OBJECT

public:
    _Internal_QDoubleSpinBox(GTextField* textField, double min, double max, double step = 0.1,
                             QWidget* parent = nullptr);

    void detach() override;
    virtual QLineEdit* lineEdit() const;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

public slots:
    void handleTextChange(const QString&);

private:
    GTextField* _gtextfield;
};
