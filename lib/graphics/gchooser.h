#pragma once

#include <QComboBox>
#include <atomic>
#include <initializer_list>
#include <string>

#include "collections/vector.h"
#include "graphics/ginteractor.h"

class _Internal_QComboBox;

// A drop-down list of texts of which one is selected, optionally editable; fires "change"
// whenever the selection changes. The items live only in the Qt combo box.
class GChooser : public GInteractor {
public:
    explicit GChooser(QWidget* parent = nullptr);
    GChooser(const std::initializer_list<std::string>& items, QWidget* parent = nullptr);
    GChooser(const Vector<std::string>& items, QWidget* parent = nullptr);
    ~GChooser() override;

    std::string getActionCommand() const override;
    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual void addItem(const std::string& item);
    virtual void addItems(const std::initializer_list<std::string>& items);
    virtual void addItems(const Vector<std::string>& items);
    virtual void clearItems();
    virtual std::string getItem(int index) const;
    virtual int getItemCount() const;
    virtual int getSelectedIndex() const;
    virtual std::string getSelectedItem() const;
    virtual bool isEditable() const;
    virtual bool isEmpty() const;
    virtual void setEditable(bool editable);
    virtual void setItem(int index, const std::string& item);
    virtual void setSelectedIndex(int index);
    virtual void setSelectedItem(const std::string& item);
    virtual int size() const;

protected:
    std::string getActionEventType() const override;

private:
    // Raises the library's error unless index is in [min, max]; a negative max stands for the
    // last index.
    void checkIndex(const std::string& member, int index, int min, int max) const;
    void createWidget(QWidget* parent);
    // Appends the texts that are not empty, on the GUI thread.
    template <typename Items>
    void appendItems(const Items& items);

    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QComboBox*> _iqcomboBox;

    friend class _Internal_QComboBox;
};

class _Internal_QComboBox : public tolvanelib::InteractorWidget<QComboBox, GChooser> {
    Q_OBJECT

public:
    _Internal_QComboBox(GChooser* chooser, QWidget* parent = nullptr);
    ~_Internal_QComboBox() override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

public slots:
    void handleChange();
};
