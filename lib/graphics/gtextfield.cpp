/*
 * Puts one interface over three Qt widgets, of which each constructor creates exactly one and
 * leaves the other two pointers null. lineEdit() reduces them to the QLineEdit that holds the
 * text, so text, placeholder, length limit and completer share one path. Values travel as text:
 * the setValue forms format and call setText, while the typed getters and the valueIs tests parse
 * what getText returns. Widget work is carried to the GUI thread, and the private helpers are
 * called from inside that work.
 */
#include "graphics/gtextfield.h"

#include <QCompleter>
#include <QFontMetrics>
#include <QStringListModel>
#include <algorithm>

#include "graphics/gthread.h"
#include "util/require.h"
#include "util/strlib.h"

using tolvanelib::readOnQtGuiThread;

namespace {

// A QLineEdit's default maximum length, meaning no limit.
const int NO_MAX_LENGTH = 32767;

} // namespace

GTextField::GTextField(const std::string& text, int charsWide, QWidget* parent)
    : _iqlineedit(nullptr), _iqspinbox(nullptr), _iqdoublespinbox(nullptr), _inputType(INPUT_TEXT) {
    // The widget has to exist before setText and setCharsWide, which both reach through its
    // pointer.
    GThread::runOnQtGuiThread(
        [this, parent] { _iqlineedit = new _Internal_QLineEdit(this, getInternalParent(parent)); });
    if (!text.empty()) {
        setText(text);
    }
    // Zero or less means no width was asked for, and Qt's own sizing stays in force.
    if (charsWide > 0) {
        setCharsWide(charsWide);
    }
    setVisible(false);
}

GTextField::GTextField(int charsWide, QWidget* parent) : GTextField("", charsWide, parent) {}

GTextField::GTextField(int value, int min, int max, int step, QWidget* parent)
    : _iqlineedit(nullptr), _iqspinbox(nullptr), _iqdoublespinbox(nullptr),
      _inputType(INPUT_INTEGER) {
    // The bounds are checked before the value, since a range check means nothing with reversed
    // bounds, and both checks come before a widget is made.
    require::require(min <= max, "GTextField::constructor",
                     "min (" + std::to_string(min) + ") cannot be greater than max (" +
                         std::to_string(max) + ")");
    require::inRange(value, min, max, "GTextField::constructor", "value", "");
    GThread::runOnQtGuiThread([this, value, min, max, step, parent] {
        _iqspinbox = new _Internal_QSpinBox(this, min, max, step, getInternalParent(parent));
        // The spin box's constructor has already set the range. Under Qt's default range of 0 to
        // 99, a value of 500 would be cut to 99.
        _iqspinbox->setValue(value);
    });
    setVisible(false);
}

GTextField::GTextField(double value, double min, double max, double step, QWidget* parent)
    : _iqlineedit(nullptr), _iqspinbox(nullptr), _iqdoublespinbox(nullptr), _inputType(INPUT_REAL) {
    require::require(min <= max, "GTextField::constructor",
                     "min (" + std::to_string(min) + ") cannot be greater than max (" +
                         std::to_string(max) + ")");
    require::inRange(value, min, max, "GTextField::constructor", "value", "");
    GThread::runOnQtGuiThread([this, value, min, max, step, parent] {
        _iqdoublespinbox =
            new _Internal_QDoubleSpinBox(this, min, max, step, getInternalParent(parent));
        // A QDoubleSpinBox keeps two decimals unless told otherwise, so 0.333 is held and shown as
        // 0.33.
        _iqdoublespinbox->setValue(value);
    });
    setVisible(false);
}

GTextField::~GTextField() {
    // The pointers are copied so that the work on the GUI thread does not go through this object.
    // The widget is detached here, not deleted.
    _Internal_QLineEdit* lineEdit = _iqlineedit;
    _Internal_QSpinBox* spinBox = _iqspinbox;
    _Internal_QDoubleSpinBox* doubleSpinBox = _iqdoublespinbox;
    GThread::runOnQtGuiThread([lineEdit, spinBox, doubleSpinBox] {
        if (lineEdit) {
            lineEdit->detach();
        }
        if (spinBox) {
            spinBox->detach();
        }
        if (doubleSpinBox) {
            doubleSpinBox->detach();
        }
    });
    _iqlineedit = nullptr;
    _iqspinbox = nullptr;
    _iqdoublespinbox = nullptr;
}

// This must stay the name that the Qt-side key handler tests with accepts() and fires on Return or
// Enter.
std::string GTextField::getActionEventType() const {
    return "action";
}

_Internal_QWidget* GTextField::getInternalWidget() const {
    if (_iqlineedit) {
        return _iqlineedit;
    }
    if (_iqspinbox) {
        return _iqspinbox;
    }
    return _iqdoublespinbox;
}

std::string GTextField::getType() const {
    return "GTextField";
}

QWidget* GTextField::getWidget() const {
    if (_iqlineedit) {
        return _iqlineedit;
    }
    if (_iqspinbox) {
        return _iqspinbox;
    }
    return _iqdoublespinbox;
}

// The last return needs no null check, because a field without a line edit or whole-number spin
// box was built with the real one.
QLineEdit* GTextField::lineEdit() const {
    if (_iqlineedit) {
        return _iqlineedit;
    }
    if (_iqspinbox) {
        return _iqspinbox->lineEdit();
    }
    return _iqdoublespinbox->lineEdit();
}

// Measured afresh from the widget's current font, so a font change alters later results of
// getCharsWide and setCharsWide.
int GTextField::charAdvance() const {
    return QFontMetrics(getWidget()->font()).horizontalAdvance("m");
}

int GTextField::getCharsWide() const {
    return readOnQtGuiThread([this] {
        const int advance = charAdvance();
        // The division drops a partial character: with an advance of 10, a width of 205 gives 20.
        // The test avoids dividing by zero.
        return advance > 0 ? getWidget()->width() / advance : 0;
    });
}

GTextField::InputType GTextField::getInputType() const {
    return _inputType;
}

// A free text field without a limit reports 0. A number field reports at least the printed length
// of its maximum: 1000 gives 4, while a real 100 gives 10, since std::to_string writes
// "100.000000".
int GTextField::getMaxLength() const {
    return readOnQtGuiThread([this] {
        int length = lineEdit()->maxLength();
        if (length == NO_MAX_LENGTH) {
            length = 0;
        }
        if (_inputType == INPUT_INTEGER) {
            return std::max(length, static_cast<int>(std::to_string(_iqspinbox->maximum()).size()));
        }
        if (_inputType == INPUT_REAL) {
            return std::max(length,
                            static_cast<int>(std::to_string(_iqdoublespinbox->maximum()).size()));
        }
        return length;
    });
}

std::string GTextField::getPlaceholder() const {
    return readOnQtGuiThread([this] { return lineEdit()->placeholderText().toStdString(); });
}

std::string GTextField::getText() const {
    // This is the text as it stands in the line edit, so a number still being typed into a spin
    // box is seen unfinished.
    return readOnQtGuiThread([this] { return lineEdit()->text().toStdString(); });
}

std::string GTextField::getValue() const {
    return getText();
}

bool GTextField::getValueAsBool() const {
    // The text is trimmed just as in valueIsBool, so the test and the conversion judge the same
    // string. The number pairs do likewise.
    return stringToBool(trim(getText()));
}

char GTextField::getValueAsChar() const {
    std::string text = getText();
    // Nothing is trimmed here, so a leading blank is the result. The text is UTF-8, and a
    // character outside ASCII yields only its first byte.
    return text.empty() ? '\0' : text[0];
}

double GTextField::getValueAsDouble() const {
    return stringToDouble(trim(getText()));
}

int GTextField::getValueAsInt() const {
    return getValueAsInteger();
}

int GTextField::getValueAsInteger() const {
    return stringToInteger(trim(getText()), 10);
}

bool GTextField::isAutocompleteEnabled() const {
    return readOnQtGuiThread([this] { return lineEdit()->completer() != nullptr; });
}

bool GTextField::isEditable() const {
    return readOnQtGuiThread([this] { return !lineEdit()->isReadOnly(); });
}

void GTextField::removeTextChangeListener() {
    removeEventListener("textchange");
}

void GTextField::setAutocompleteList(std::initializer_list<std::string> strings) {
    setAutocompleteList(Vector<std::string>(strings));
}

// The completer is told that its list is sorted ignoring case, so the list is
// sorted that way first; otherwise it would miss matches.
void GTextField::setAutocompleteList(const Vector<std::string>& strings) {
    QStringList list;
    for (const std::string& text : strings) {
        // Empty strings are left out and never offered as completions.
        if (!text.empty()) {
            list.append(QString::fromStdString(text));
        }
    }
    list.sort(Qt::CaseInsensitive);
    GThread::runOnQtGuiThread([this, list] {
        QLineEdit* edit = lineEdit();
        QCompleter* old = edit->completer();
        auto* model = new QStringListModel(list, edit);
        auto* completer = new QCompleter(model, edit);
        completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
        // Typing "an" offers both "Anna" and "andy".
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        edit->setCompleter(completer);
        if (old && old->parent() == edit) {
            delete old->model();
            delete old;
        }
    });
}

void GTextField::setAutocompleteEnabled(bool enabled) {
    // Only switching off does anything here, as completers are made by setAutocompleteList.
    if (enabled) {
        return;
    }
    GThread::runOnQtGuiThread([this] { lineEdit()->setCompleter(nullptr); });
}

void GTextField::setCharsWide(int charsWide) {
    require::nonNegative(charsWide, "GTextField::setCharsWide", "", "");
    GThread::runOnQtGuiThread([this, charsWide] {
        // A fixed width sets minimum and maximum alike, so a layout cannot stretch or shrink the
        // field.
        getWidget()->setFixedWidth(charAdvance() * charsWide);
        getWidget()->updateGeometry();
    });
}

void GTextField::setEditable(bool value) {
    GThread::runOnQtGuiThread([this, value] {
        // A spin box is made read-only as a whole, which also stops stepping with its arrows. It
        // passes the state on to its line edit, where isEditable reads it.
        if (_iqlineedit) {
            _iqlineedit->setReadOnly(!value);
        } else if (_iqspinbox) {
            _iqspinbox->setReadOnly(!value);
        } else {
            _iqdoublespinbox->setReadOnly(!value);
        }
    });
}

void GTextField::setMaxLength(int maxLength) {
    // Qt cuts text that is already longer than the new limit.
    GThread::runOnQtGuiThread([this, maxLength] { lineEdit()->setMaxLength(maxLength); });
}

void GTextField::setPlaceholder(const std::string& text) {
    GThread::runOnQtGuiThread(
        [this, text] { lineEdit()->setPlaceholderText(QString::fromStdString(text)); });
}

void GTextField::setText(const std::string& text) {
    // Qt also clears the selection and the undo history, and moves the cursor to the end.
    GThread::runOnQtGuiThread([this, text] { lineEdit()->setText(QString::fromStdString(text)); });
}

void GTextField::setTextChangeListener(std::function<void(GEvent)> func) {
    setEventListener("textchange", func);
}

void GTextField::setTextChangeListener(std::function<void()> func) {
    setEventListener("textchange", func);
}

void GTextField::setValue(bool value) {
    setText(boolToString(value));
}

void GTextField::setValue(char value) {
    setText(charToString(value));
}

void GTextField::setValue(double value) {
    setText(realToString(value));
}

void GTextField::setValue(int value) {
    setText(std::to_string(value));
}

void GTextField::setValue(const std::string& value) {
    setText(value);
}

bool GTextField::valueIsBool() const {
    return stringIsBool(trim(getText()));
}

bool GTextField::valueIsChar() const {
    // The length counts UTF-8 bytes, so "é", which takes two, is not a char here.
    return getText().length() == 1;
}

bool GTextField::valueIsDouble() const {
    return stringIsDouble(trim(getText()));
}

bool GTextField::valueIsInt() const {
    return valueIsInteger();
}

bool GTextField::valueIsInteger() const {
    return stringIsInteger(trim(getText()), 10);
}

bool GTextField::valueIsReal() const {
    return stringIsReal(trim(getText()));
}

_Internal_QLineEdit::_Internal_QLineEdit(GTextField* textField, QWidget* parent)
    : TextFieldWidget(textField, "_Internal_QLineEdit", parent) {
    // textChanged is also emitted when the program sets the text, unlike textEdited, so setText
    // fires "textchange" too.
    connect(this, &QLineEdit::textChanged, this, &_Internal_QLineEdit::handleTextChange);
}

void _Internal_QLineEdit::handleTextChange(const QString& text) {
    // The base method is not virtual and is hidden by this one, so it must be named in full; an
    // unqualified call would recurse without end.
    TextFieldWidget::handleTextChange(text);
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "statechange");
}

// The adaptor sets the range before it connects the text signal. With a minimum of 5, the move of
// the starting value from 0 to 5 therefore fires no "textchange".
_Internal_QSpinBox::_Internal_QSpinBox(GTextField* textField, int min, int max, int step,
                                       QWidget* parent)
    : SpinBoxAdaptor(textField, "_Internal_QSpinBox", min, max, step, parent) {}

// Qt's moc does not accept Q_OBJECT in a class template, so the shared behaviour sits in the
// adaptor and each number type gets a plain class of its own.
_Internal_QDoubleSpinBox::_Internal_QDoubleSpinBox(GTextField* textField, double min, double max,
                                                   double step, QWidget* parent)
    : SpinBoxAdaptor(textField, "_Internal_QDoubleSpinBox", min, max, step, parent) {}
