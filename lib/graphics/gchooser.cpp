/*
 * Wraps a Qt combo box so that a program can fill it, query it and select in it from its own
 * thread. Items and selection are read from the widget on each call, so there is no second copy to
 * keep in step. Index arguments are checked on the calling thread before the work is handed to the
 * GUI thread. Selection changes come back through the widget's handleChange, which fires the
 * owner's event.
 */
#include "graphics/gchooser.h"

#include "graphics/gthread.h"
#include "util/require.h"

using tolvanelib::readOnQtGuiThread;

GChooser::GChooser(QWidget* parent) : _iqcomboBox(nullptr) {
    createWidget(parent);
    setVisible(false);
}

GChooser::GChooser(const std::initializer_list<std::string>& items, QWidget* parent)
    : _iqcomboBox(nullptr) {
    // The widget must exist before addItems, which writes straight into it.
    createWidget(parent);
    addItems(items);
    setVisible(false);
}

GChooser::GChooser(const Vector<std::string>& items, QWidget* parent) : _iqcomboBox(nullptr) {
    createWidget(parent);
    addItems(items);
    setVisible(false);
}

GChooser::~GChooser() {
    tolvanelib::detachWidget(_iqcomboBox);
}

void GChooser::createWidget(QWidget* parent) {
    GThread::runOnQtGuiThread(
        [this, parent] { _iqcomboBox = new _Internal_QComboBox(this, getInternalParent(parent)); });
}

void GChooser::addItem(const std::string& item) {
    // An empty text is an error here, while addItems skips empty texts silently.
    require::nonEmpty(item, "GChooser::addItem", "item");
    GThread::runOnQtGuiThread(
        [this, item] { _iqcomboBox.load()->addItem(QString::fromStdString(item)); });
}

template <typename Items>
void GChooser::appendItems(const Items& items) {
    // The items are captured by reference, which relies on the call returning only after the
    // lambda has run. The whole list crosses to the GUI thread once, not once per item.
    GThread::runOnQtGuiThread([this, &items] {
        _Internal_QComboBox* comboBox = _iqcomboBox;
        for (const std::string& item : items) {
            if (!item.empty()) {
                comboBox->addItem(QString::fromStdString(item));
            }
        }
    });
}

void GChooser::addItems(const std::initializer_list<std::string>& items) {
    appendItems(items);
}

void GChooser::addItems(const Vector<std::string>& items) {
    appendItems(items);
}

// With max -1 and three items the range becomes 0 to 2. With no items it becomes 0 to -1, so every
// index is refused.
void GChooser::checkIndex(const std::string& member, int index, int min, int max) const {
    if (max < 0) {
        max = size() - 1;
    }
    require::inRange(index, min, max, member, "index");
}

void GChooser::clearItems() {
    GThread::runOnQtGuiThread([this] { _iqcomboBox.load()->clear(); });
}

std::string GChooser::getActionCommand() const {
    // Without a command of its own the chooser reports the text selected at the moment of the
    // call.
    return _actionCommand.empty() ? getSelectedItem() : _actionCommand;
}

std::string GChooser::getActionEventType() const {
    return "change";
}

_Internal_QWidget* GChooser::getInternalWidget() const {
    return _iqcomboBox;
}

std::string GChooser::getItem(int index) const {
    checkIndex("GChooser::getItem", index, 0, -1);
    return readOnQtGuiThread(
        [this, index] { return _iqcomboBox.load()->itemText(index).toStdString(); });
}

int GChooser::getItemCount() const {
    return readOnQtGuiThread([this] { return _iqcomboBox.load()->count(); });
}

int GChooser::getSelectedIndex() const {
    return readOnQtGuiThread([this] { return _iqcomboBox.load()->currentIndex(); });
}

std::string GChooser::getSelectedItem() const {
    // In an editable chooser this is the text in the edit field, which need not be one of the
    // items.
    return readOnQtGuiThread([this] { return _iqcomboBox.load()->currentText().toStdString(); });
}

std::string GChooser::getType() const {
    return "GChooser";
}

QWidget* GChooser::getWidget() const {
    return _iqcomboBox;
}

bool GChooser::isEditable() const {
    return readOnQtGuiThread([this] { return _iqcomboBox.load()->isEditable(); });
}

bool GChooser::isEmpty() const {
    return getItemCount() == 0;
}

void GChooser::setEditable(bool editable) {
    GThread::runOnQtGuiThread([this, editable] { _iqcomboBox.load()->setEditable(editable); });
}

void GChooser::setItem(int index, const std::string& item) {
    checkIndex("GChooser::setItem", index, 0, -1);
    GThread::runOnQtGuiThread([this, index, item] {
        _iqcomboBox.load()->setItemText(index, QString::fromStdString(item));
    });
}

void GChooser::setSelectedIndex(int index) {
    checkIndex("GChooser::setSelectedIndex", index, 0, -1);
    GThread::runOnQtGuiThread([this, index] { _iqcomboBox.load()->setCurrentIndex(index); });
}

// Selects the first exact match: with "a", "b", "b", asking for "b" selects index 1. A text that
// is not listed leaves the selection as it was. Each comparison fetches its item from the GUI
// thread, so a long list costs many crossings.
void GChooser::setSelectedItem(const std::string& item) {
    const int count = getItemCount();
    for (int i = 0; i < count; i++) {
        if (getItem(i) == item) {
            setSelectedIndex(i);
            return;
        }
    }
}

int GChooser::size() const {
    return getItemCount();
}

_Internal_QComboBox::_Internal_QComboBox(GChooser* chooser, QWidget* parent)
    : InteractorWidget(chooser, "_Internal_QComboBox", parent) {
    // QOverload picks the int form of the signal, which some Qt versions also offer with a text.
    // The slot takes no argument, so Qt drops the index. Changes made by the program arrive here
    // as well as the user's.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &_Internal_QComboBox::handleChange);
}

// Qt may delete the widget with its window; the owner must not keep using it.
_Internal_QComboBox::~_Internal_QComboBox() {
    if (GChooser* chooser = owner()) {
        chooser->_iqcomboBox = nullptr;
    }
}

void _Internal_QComboBox::handleChange() {
    fireOwnerEvent(CHANGE_EVENT, STATE_CHANGED, "change");
}

void _Internal_QComboBox::keyPressEvent(QKeyEvent* event) {
    keyPressToOwner(event);
}

void _Internal_QComboBox::keyReleaseEvent(QKeyEvent* event) {
    keyReleaseToOwner(event);
}
