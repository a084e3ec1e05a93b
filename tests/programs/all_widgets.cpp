// A window that holds every kind of widget of the library, in all five regions, and reports
// the events it receives; closing the window ends the program.
//
// With the argument "drive" it uses a few of its widgets the way a user would (clicks, keys, a
// drag), then closes the window. With a file name after it, it first saves a screenshot of
// the window there.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <iostream>
#include <string>

#include "graphics/gbrowserpane.h"
#include "graphics/gbutton.h"
#include "graphics/gcheckbox.h"
#include "graphics/gchooser.h"
#include "graphics/gcontainer.h"
#include "graphics/glabel.h"
#include "graphics/gradiobutton.h"
#include "graphics/gscrollbar.h"
#include "graphics/gscrollpane.h"
#include "graphics/gshapes.h"
#include "graphics/gslider.h"
#include "graphics/gspacer.h"
#include "graphics/gtable.h"
#include "graphics/gtextarea.h"
#include "graphics/gtextfield.h"
#include "graphics/gthread.h"
#include "graphics/gwindow.h"
#include "graphics/qtgui.h"

namespace {

// The widgets the drive uses.
struct Widgets {
    // Plain pointers that nothing here deletes; a copy of the struct points at the same widgets.
    GButton* button;
    GCheckBox* checkBox;
    GRadioButton* right;
    GSlider* slider;
    GScrollBar* scrollBar;
    GChooser* chooser;
    GTextField* field;
};

// Makes the interactor print a line for each action event: the event's name, the given word and
// the action command. The listener outlives this call, so it keeps its own copy of the word.
void report(GInteractor* interactor, const std::string& what) {
    interactor->setActionListener([what](GEvent event) {
        std::cout << event.getName() << ": " << what << " " << event.getActionCommand()
                  << std::endl;
    });
}

// Builds the regions one after another, attaches the listeners last, and hands back the widgets
// that drive needs.
Widgets addWidgets(GWindow& window) {
    Widgets widgets{};
    widgets.button = new GButton("Press");
    widgets.checkBox = new GCheckBox("Check");
    window.addToRegion(new GLabel("Every widget"), GWindow::REGION_NORTH);
    window.addToRegion(new GSpacer(20, 1), GWindow::REGION_NORTH);
    window.addToRegion(widgets.button, GWindow::REGION_NORTH);
    window.addToRegion(widgets.checkBox, GWindow::REGION_NORTH);

    widgets.field = new GTextField("", 8);
    widgets.chooser = new GChooser({"red", "green", "blue"});
    widgets.slider = new GSlider(0, 100, 50);
    // report prints the action command at the end of its line, so this text shows up there.
    widgets.slider->setActionCommand("slider");
    window.addToRegion(widgets.field, GWindow::REGION_SOUTH);
    window.addToRegion(widgets.chooser, GWindow::REGION_SOUTH);
    window.addToRegion(widgets.slider, GWindow::REGION_SOUTH);

    auto* east = new GContainer(GContainer::LAYOUT_FLOW_VERTICAL);
    // Both buttons name the group "side". Left is made with true, so drive's click on Right has a
    // state to change.
    auto* left = new GRadioButton("Left", "side", true);
    widgets.right = new GRadioButton("Right", "side");
    widgets.scrollBar = new GScrollBar(GScrollBar::VERTICAL, 0, 10, 0, 100);
    widgets.scrollBar->setActionCommand("scroll bar");
    east->add(left);
    east->add(widgets.right);
    east->add(widgets.scrollBar);

    auto* west = new GContainer(GContainer::LAYOUT_FLOW_VERTICAL);
    auto* notes = new GTextArea("Notes\nin a\nscroll pane");
    auto* pane = new GScrollPane(notes);
    pane->setPreferredSize(110, 80);
    west->add(pane);
    auto* browser = new GBrowserPane();
    browser->setContentType("text/html");
    browser->setText("<b>Browser</b> <i>pane</i>");
    browser->setPreferredSize(110, 60);
    west->add(browser);
    window.addToRegion(west, GWindow::REGION_WEST);

    auto* table = new GTable(2, 2);
    table->set(0, 0, "table");
    table->set(1, 1, "cell");
    table->setPreferredSize(110, 90);
    // The table goes below the scroll bar in the east column, which joins the window only now that
    // it is complete.
    east->add(table);
    window.addToRegion(east, GWindow::REGION_EAST);

    // Shapes added without a region go by coordinates: the box ends at y = 80 (20 + 60), so the
    // caption at 110 stands below it.
    auto* box = new GRect(20, 20, 120, 60);
    box->setFilled(true);
    box->setFillColor("#CCE5FF");
    window.add(box);
    auto* caption = new GLabel("Center canvas");
    caption->setLocation(30, 110);
    window.add(caption);

    report(widgets.button, "button");
    report(widgets.checkBox, "check box");
    report(left, "radio");
    report(widgets.right, "radio");
    report(widgets.slider, "slider");
    report(widgets.scrollBar, "scroll bar");
    report(widgets.chooser, "chooser");
    // The listener prints the field's text instead of an action command. It copies this pointer,
    // since the local struct is gone by the time an event arrives.
    GTextField* field = widgets.field;
    field->setActionListener([field](GEvent event) {
        std::cout << event.getName() << ": field " << field->getText() << std::endl;
    });
    return widgets;
}

// Qt widgets may be touched only on the GUI thread. The callers count on the action being over
// when this returns: they pass references to their own variables and read the widgets' values
// next.
void onGui(const std::function<void()>& action) {
    GThread::runOnQtGuiThread(action);
}

void screenshot(GWindow& window, const std::string& file) {
    // The canvas paints its changes once per frame; the picture wants them all.
    window.repaint();
    onGui([&window, file] {
        QWidget* top = window.getWidget();
        // A window that does not appear in time is only reported; the picture is still taken and
        // shows whatever is on the screen there.
        if (!QTest::qWaitForWindowExposed(top)) {
            std::cerr << "window never shown" << std::endl;
        }
        // Handles the events still waiting, paints among them, before the screen is read.
        QApplication::processEvents();
        // The frame includes the title bar and borders, which the widget's own geometry leaves
        // out. Window 0 stands for the whole screen, so anything lying over the window gets into
        // the picture.
        const QRect frame = top->frameGeometry();
        QPixmap shot = QApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                 frame.width(), frame.height());
        // The picture format follows from the file name's ending, so an ending Qt does not know
        // fails here as an unwritable path does.
        if (!shot.save(QString::fromStdString(file))) {
            std::cerr << "could not save " << file << std::endl;
        }
    });
}

// Uses the widgets, prints the values they ended with, takes the picture if a file is named, and
// closes the window last.
void drive(GWindow& window, const Widgets& widgets, const std::string& screenshotFile) {
    onGui([&widgets] {
        QTest::mouseClick(widgets.button->getWidget(), Qt::LeftButton);
        // Without a point the click lands in the middle of the widget, which in a wide check box
        // or radio button can lie beside the mark and its text; (5, 5) stays near the top left
        // corner.
        QTest::mouseClick(widgets.checkBox->getWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        QTest::mouseClick(widgets.right->getWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::keyClick(widgets.slider->getWidget(), Qt::Key_Right);
        QTest::keyClick(widgets.scrollBar->getWidget(), Qt::Key_PageDown);
        QTest::keyClick(widgets.chooser->getWidget(), Qt::Key_Down);
        QTest::keyClicks(widgets.field->getWidget(), "hi");
        // The field starts empty, so it holds "hi" when Return is pressed.
        QTest::keyClick(widgets.field->getWidget(), Qt::Key_Return);
    });
    // Printed after the listeners' lines, so a widget that changed without sending its event, or
    // the reverse, can be told apart. The two checked states print as 1 or 0.
    std::cout << "slider " << widgets.slider->getValue() << ", scroll bar "
              << widgets.scrollBar->getValue() << ", chooser " << widgets.chooser->getSelectedItem()
              << ", check box " << widgets.checkBox->isChecked() << ", right "
              << widgets.right->isChecked() << std::endl;
    if (!screenshotFile.empty()) {
        screenshot(window, screenshotFile);
    }
    // Nothing may be left to do after this, as the window is set to end the program when it
    // closes.
    window.close();
}

} // namespace

int studentMain() {
    // Everything lives as long as the program: closing the window ends it.
    auto* window = new GWindow(300, 200);
    window->setTitle("All widgets");
    window->setExitOnClose(true);
    Widgets widgets = addWidgets(*window);
    QtGui* gui = QtGui::instance();
    // The first entry of argv is the program itself; the count is checked before the entry is
    // read.
    if (gui->getArgc() > 1 && std::string(gui->getArgv()[1]) == "drive") {
        // Without a second argument the file name is empty, which drive takes as no screenshot.
        drive(*window, widgets, gui->getArgc() > 2 ? gui->getArgv()[2] : "");
    }
    // Without "drive" the window stays open after this return and its listeners go on reporting.
    return 0;
}
