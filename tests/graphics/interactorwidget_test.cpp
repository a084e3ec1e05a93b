// The Qt-side widgets built on InteractorWidget, each checked for what the helper gives it.
#include "graphics/ginteractor.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "collections/errormessage.h"
#include "graphics/gbrowserpane.h"
#include "graphics/gbutton.h"
#include "graphics/gcanvas.h"
#include "graphics/gcheckbox.h"
#include "graphics/gchooser.h"
#include "graphics/gcontainer.h"
#include "graphics/glabel.h"
#include "graphics/gradiobutton.h"
#include "graphics/gscrollbar.h"
#include "graphics/gscrollpane.h"
#include "graphics/gslider.h"
#include "graphics/gspacer.h"
#include "graphics/gtextarea.h"
#include "graphics/gtextfield.h"
#include "graphics/guitesting.h"

namespace {

// One row for each widget class: how to build it through its interactor, and how to build it with
// no owner at all. The class name is the text expected in object names, in Qt's meta-object and in
// error messages, so it must match the C++ class exactly.
struct QtSide {
    std::string className;
    std::function<GInteractor*()> makeInteractor;
    // Runs on the GUI thread.
    std::function<void()> makeWithoutOwner;
    // A container's hint is its layout's whenever a preferred size is set.
    bool hintIsThePreferredSize = true;
};

// The second lambda in a row discards its result because the constructor is expected to throw; C++
// then frees the memory that new had obtained. A new widget class gets all the checks below by
// adding a row.
const QtSide QT_SIDES[] = {
    {"_Internal_QPushButton", [] { return new GButton("b"); },
     [] { new _Internal_QPushButton(nullptr); }},
    {"_Internal_QLabel", [] { return new GLabel("l"); }, [] { new _Internal_QLabel(nullptr); }},
    {"_Internal_QLineEdit", [] { return new GTextField("t"); },
     [] { new _Internal_QLineEdit(nullptr); }},
    {"_Internal_QSpinBox", [] { return new GTextField(1, 0, 9, 1); },
     [] { new _Internal_QSpinBox(nullptr, 0, 9); }},
    {"_Internal_QDoubleSpinBox", [] { return new GTextField(1.0, 0.0, 9.0, 0.5); },
     [] { new _Internal_QDoubleSpinBox(nullptr, 0.0, 9.0); }},
    {"_Internal_QTextEdit", [] { return new GTextArea("a"); },
     [] { new _Internal_QTextEdit(nullptr); }},
    {"_Internal_QTextBrowser", [] { return new GBrowserPane(); },
     [] { new _Internal_QTextBrowser(nullptr); }},
    {"_Internal_QCheckBox", [] { return new GCheckBox("c"); },
     [] { new _Internal_QCheckBox(nullptr); }},
    {"_Internal_QSlider", [] { return new GSlider(); }, [] { new _Internal_QSlider(nullptr); }},
    {"_Internal_QRadioButton", [] { return new GRadioButton("r"); },
     [] { new _Internal_QRadioButton(nullptr); }},
    {"_Internal_QScrollBar", [] { return new GScrollBar(); },
     [] { new _Internal_QScrollBar(nullptr); }, false},
    {"_Internal_QComboBox", [] { return new GChooser({"a"}); },
     [] { new _Internal_QComboBox(nullptr); }},
    {"_Internal_QScrollArea", [] { return new GScrollPane(new GLabel("in")); },
     [] { new _Internal_QScrollArea(nullptr); }},
    {"_Internal_QSpacer", [] { return new GSpacer(3, 4); },
     [] { new _Internal_QSpacer(nullptr, 1, 1); }},
    {"_Internal_QCanvas", [] { return new GCanvas(); }, [] { new _Internal_QCanvas(nullptr); }},
    {"_Internal_QContainer", [] { return new GContainer(); },
     [] { new _Internal_QContainer(nullptr, GContainer::LAYOUT_FLOW_HORIZONTAL); }, false},
};

} // namespace

// The object name joins class and interactor ID, for example _Internal_QLabel_7 for a label with
// ID 7. The meta-object reports a class's own name only if that class declares Q_OBJECT; otherwise
// the name of its nearest Qt base would appear and the comparison would fail.
TEST(InteractorWidgetTest, NamedAfterItsClassAndOwnerAndKnownToQtByItsClass) {
    for (const QtSide& side : QT_SIDES) {
        std::unique_ptr<GInteractor> interactor(side.makeInteractor());
        QWidget* widget = interactor->getWidget();
        EXPECT_EQ(widget->objectName().toStdString(),
                  side.className + "_" + std::to_string(interactor->getID()));
        EXPECT_EQ(std::string(widget->metaObject()->className()), side.className);
        // QWidget and _Internal_QWidget are separate bases of the same object, so going from one
        // to the other takes a dynamic_cast. The interactor must hand out that same object through
        // both getters.
        EXPECT_EQ(interactor->getInternalWidget(), dynamic_cast<_Internal_QWidget*>(widget));
    }
}

TEST(InteractorWidgetTest, RefusesANullOwnerWithItsClassName) {
    for (const QtSide& side : QT_SIDES) {
        std::string message;
        // The exception is caught by messageOf inside the lambda, on the GUI thread, and only the
        // text is carried back to this thread.
        onGui([&] { message = messageOf(side.makeWithoutOwner); });
        EXPECT_EQ(message, side.className + "::constructor:  value must be non-null");
    }
}

// The order of the three readings matters: the hint is taken while no preferred size is set, then
// with only a width, then with both. A negative height counts as unset, so the half-set hint must
// equal the first one. In the last step 120.7 is cut to 120.
TEST(InteractorWidgetTest, HintIsThePreferredSizeOnceBothDimensionsAreSet) {
    for (const QtSide& side : QT_SIDES) {
        if (!side.hintIsThePreferredSize) {
            continue;
        }
        std::unique_ptr<GInteractor> interactor(side.makeInteractor());
        QWidget* widget = interactor->getWidget();
        QSize qtHint;
        QSize halfSet;
        QSize set;
        // All steps share one GUI-thread call, so no other GUI work can change the widget between
        // the readings.
        onGui([&] {
            qtHint = widget->sizeHint();
            interactor->getInternalWidget()->setPreferredSize(50, -1);
            halfSet = widget->sizeHint();
            interactor->getInternalWidget()->setPreferredSize(120.7, 33);
            set = widget->sizeHint();
        });
        EXPECT_EQ(halfSet, qtHint) << side.className;
        EXPECT_EQ(set, QSize(120, 33)) << side.className;
    }
}
