#pragma once

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gtable.h"
#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

// The column headers' texts, as the Qt model gives them.
inline std::vector<std::string> columnLabels(const GTable& table) {
    std::vector<std::string> labels;
    onGui([&] {
        const QAbstractItemModel* model = static_cast<QTableWidget*>(table.getWidget())->model();
        for (int column = 0; column < model->columnCount(); column++) {
            labels.push_back(model->headerData(column, Qt::Horizontal).toString().toStdString());
        }
    });
    return labels;
}

// A table shown as a window of its own, since a table fires events only while shown, with its
// events logged under every table event name; real mouse and key events go to its Qt widget.
class ShownTable : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_unique<GTable>(3, 4);
        showTopLevel(table->getWidget());
        onGui([this] { qtTable()->resize(400, 200); });
        table->setTableListener(log.listener());
        table->setEventListener("tableeditcancel", log.listener());
    }

    void TearDown() override {
        QWidget* widget = table->getWidget();
        table.reset();
        onGui([widget] { delete widget; });
    }

    QTableWidget* qtTable() const { return static_cast<QTableWidget*>(table->getWidget()); }

    QWidget* editor() const {
        QWidget* open = nullptr;
        onGui(
            [this, &open] { open = static_cast<_Internal_QTableWidget*>(qtTable())->getEditor(); });
        return open;
    }

    QPoint cellCenter(int row, int column) const {
        QPoint center;
        onGui([&] {
            center = qtTable()->visualRect(qtTable()->model()->index(row, column)).center();
        });
        return center;
    }

    void clickCell(int row, int column) {
        const QPoint at = cellCenter(row, column);
        onGui([&] { QTest::mouseClick(qtTable()->viewport(), Qt::LeftButton, {}, at); });
    }

    void doubleClickCell(int row, int column) {
        const QPoint at = cellCenter(row, column);
        onGui([&] { QTest::mouseDClick(qtTable()->viewport(), Qt::LeftButton, {}, at); });
    }

    // A key on the table itself, or on the open editor when there is one.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = editor();
        onGui([&] { QTest::keyClick(target ? target : qtTable(), key, modifiers); });
    }

    void type(const char* text) {
        QWidget* target = editor();
        ASSERT_NE(target, nullptr);
        onGui([&] { QTest::keyClicks(target, text); });
    }

    std::unique_ptr<GTable> table;
    EventLog log;
};
