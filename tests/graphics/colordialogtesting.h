#pragma once

#include <QColor>
#include <QColorDialog>
#include <memory>
#include <string>

#include "widgettesting.h"

// What the answered colour dialog showed.
struct SeenColorDialog {
    QColor start;
    QWidget* parent = nullptr;
    std::string title;
};

// Answers the next colour dialog with a colour, or cancels it with an invalid one.
inline std::shared_ptr<SeenColorDialog> answerNextColorDialog(const QColor& chosen) {
    auto seen = std::make_shared<SeenColorDialog>();
    onNextModalDialog([seen, chosen](QWidget* dialog) {
        auto* colors = qobject_cast<QColorDialog*>(dialog);
        seen->start = colors->currentColor();
        seen->parent = colors->parentWidget();
        seen->title = colors->windowTitle().toStdString();
        if (!chosen.isValid()) {
            colors->reject();
            return;
        }
        colors->setCurrentColor(chosen);
        colors->accept();
    });
    return seen;
}
