/*
 * Builds menus and toolbars through GWindow and checks the resulting Qt actions. Menus and items
 * are looked up by a key that ignores case and ampersands, while titles, error messages and action
 * commands keep the spelling the caller gave. An item with its own callback runs that; one without
 * sends an ACTION_MENU event to the menu listener, or to the event queue when there is no
 * listener. Toolbar items use the same keys under the menu name "toolbar", which several tests
 * depend on.
 */
#include "graphics/gwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>

#include "collections/errormessage.h"
#include "graphics/geventqueue.h"
#include "windowtesting.h"

namespace {

// QMainWindow::menuBar() creates an empty bar when there is none, so a window without menus counts
// 0.
int menuCount(const GWindow& window) {
    int count = 0;
    onGui([&] {
        count = static_cast<QMainWindow*>(window.getWidget())->menuBar()->actions().size();
    });
    return count;
}

// Qt runs the connected callbacks inside trigger(), so the tests can check their counters straight
// afterwards.
void trigger(QAction* action) {
    onGui([action] { action->trigger(); });
}

// Gives null when the window has no toolbar, so callers add an item first.
QToolBar* toolbarOf(const GWindow& window) {
    return window.getWidget()->findChild<QToolBar*>();
}

} // namespace

// The second call finds the existing menu and leaves its title as first written.
TEST(GWindowMenuTest, MenusAreFoundByNameWithoutAmpersandsInAnyCase) {
    GWindow window(false);
    QMenu* file = window.addMenu("&File");
    EXPECT_EQ(window.addMenu("FILE"), file);
    EXPECT_EQ(menuCount(window), 1);
    EXPECT_EQ(file->title(), "&File");
}

// The second call returns the existing action and drops its own callback, so one trigger counts
// only in first. The text also keeps its original ampersand.
TEST(GWindowMenuTest, AnItemAddedTwiceKeepsItsFirstCallback) {
    GWindow window(true);
    window.addMenu("File");
    int first = 0;
    int second = 0;
    QAction* open = window.addMenuItem("File", "&Open", "", [&first] { first++; });
    EXPECT_EQ(window.addMenuItem("file", "open", "", [&second] { second++; }), open);
    trigger(open);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(open->text(), "&Open");
}

// The calls that add to a menu all report under the name addMenuItem, whichever of them was used.
TEST(GWindowMenuTest, UnknownMenusAndItemsAreErrors) {
    GWindow window(false);
    EXPECT_EQ(messageOf([&] { window.addMenuItem("Edit", "Cut"); }),
              "GWindow::addMenuItem: menu \"Edit\" does not exist");
    EXPECT_EQ(messageOf([&] { window.addMenuItemCheckBox("Edit", "Wrap"); }),
              "GWindow::addMenuItem: menu \"Edit\" does not exist");
    EXPECT_EQ(messageOf([&] { window.addMenuSeparator("Edit"); }),
              "GWindow::addMenuItem: menu \"Edit\" does not exist");
    EXPECT_EQ(messageOf([&] { window.addSubMenu("Edit", "More"); }),
              "GWindow::addMenuItem: menu \"Edit\" does not exist");
    EXPECT_EQ(messageOf([&] { window.setMenuItemEnabled("Edit", "Cut", false); }),
              "GWindow::setMenuItemEnabled: menu \"Edit\" does not exist");
    window.addMenu("&Edit");
    // "edit" finds the menu made as "&Edit", so only the item is missing. The message quotes it as
    // passed, ampersand included.
    EXPECT_EQ(messageOf([&] { window.setMenuItemEnabled("edit", "C&ut", false); }),
              "GWindow::setMenuItemEnabled: menu item \"C&ut\" does not exist");
    // Only the explicit addMenu counts; the failed calls left no menu behind.
    EXPECT_EQ(menuCount(window), 1);
}

// A submenu is reached by joining the names with a slash, and the same loose matching applies to
// every part of the path.
TEST(GWindowMenuTest, SubmenusAreAddressedByTheirPath) {
    GWindow window(false);
    window.addMenu("File");
    QMenu* recent = window.addSubMenu("File", "Recent");
    QAction* a = window.addMenuItem("File/Recent", "a");
    EXPECT_TRUE(recent->actions().contains(a));
    window.setMenuItemEnabled("file/recent", "A", false);
    EXPECT_FALSE(a->isEnabled());
}

TEST(GWindowMenuTest, DefaultItemsFireActionMenuWithMenuAndItemNames) {
    GWindow window(true);
    EventLog log;
    window.setMenuListener(log.listener());
    window.addMenu("&File");
    QAction* open = window.addMenuItem("&File", "&Open");
    QAction* save = window.addToolbarItem("Save");
    trigger(open);
    trigger(save);

    ASSERT_EQ(log.names, (std::vector<std::string>{"actionMenu", "actionMenu"}));
    // The command joins the menu and item names with a slash exactly as given, ampersands
    // included. Toolbar items have "toolbar" in place of a menu name.
    EXPECT_EQ(log.events[0].getActionCommand(), "&File/&Open");
    EXPECT_EQ(log.events[0].getEventType(), ACTION_MENU);
    EXPECT_EQ(log.events[0].getSource(), &window);
    EXPECT_EQ(log.events[1].getActionCommand(), "toolbar/Save");
    EXPECT_TRUE(log.allOnGuiThread);

    // With no listener left, the event goes to the queue, provided the mask admits ACTION_EVENT.
    // The log stays at two entries.
    window.removeMenuListener();
    GEventQueue::instance()->setEventMask(ACTION_EVENT);
    trigger(open);
    GEvent queued = GEventQueue::instance()->getNextEvent(ACTION_EVENT);
    GEventQueue::instance()->setEventMask(0);
    EXPECT_EQ(queued.getActionCommand(), "&File/&Open");
    EXPECT_EQ(log.names.size(), 2u);
}

// Unlike plain items, a repeated check box gets a second action. The shared key then refers to the
// newer one, so disabling "Grid" leaves the first enabled.
TEST(GWindowMenuTest, CheckBoxItemsAreAlwaysNew) {
    GWindow window(false);
    QMenu* view = window.addMenu("View");
    QAction* first = window.addMenuItemCheckBox("View", "Grid", true);
    QAction* second = window.addMenuItemCheckBox("View", "Grid", false);
    EXPECT_NE(first, second);
    EXPECT_EQ(view->actions().size(), 2);
    EXPECT_TRUE(first->isCheckable());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    window.setMenuItemEnabled("View", "Grid", false);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());

    QAction* separator = window.addMenuSeparator("View");
    EXPECT_TRUE(separator->isSeparator());
}

TEST(GWindowMenuTest, TheToolbarIsMadeOnFirstNeedAndStaysPut) {
    GWindow window(false);
    EXPECT_FALSE(window.hasToolbar());
    QAction* text = window.addToolbarItem("Run");
    ASSERT_TRUE(window.hasToolbar());
    QToolBar* toolbar = toolbarOf(window);
    EXPECT_EQ(toolbar->windowTitle(), "");
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_FALSE(toolbar->isFloatable());
    EXPECT_EQ(text->text(), "Run");

    QTemporaryDir dir;
    // The image must be on disk before the item is added. The temporary directory removes itself
    // at the end of the test.
    std::string file = QDir(dir.path()).filePath("save.png").toStdString();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    QAction* icon = window.addToolbarItem("Save", file);
    // With an icon, the name moves from the text to the tooltip.
    EXPECT_EQ(icon->text(), "");
    EXPECT_EQ(icon->toolTip(), "Save");
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_TRUE(window.addToolbarSeparator()->isSeparator());
    // The text item, the icon item and the separator.
    EXPECT_EQ(toolbar->actions().size(), 3);
}

// Both names reduce to the same key, so the toolbar call returns the menu's action instead of
// making a new one.
TEST(GWindowMenuTest, AMenuNamedToolbarSharesTheToolbarsKeys) {
    GWindow window(false);
    window.addMenu("Toolbar");
    QAction* menuSave = window.addMenuItem("Toolbar", "Save");
    EXPECT_EQ(window.addToolbarItem("Save"), menuSave);
}

TEST(GWindowMenuTest, ClearedToolbarItemsCanBeAddedAgain) {
    GWindow window(false);
    window.addMenu("Toolbar");
    QAction* menuItem = window.addMenuItem("Toolbar", "Keep");
    QAction* run = window.addToolbarItem("Run");
    // Clearing must forget the keys of the toolbar's own items only. "Run" then makes a new
    // action, while "Keep", filed under the same menu name, is still found.
    window.clearToolbarItems();
    EXPECT_TRUE(toolbarOf(window)->actions().isEmpty());
    QAction* again = window.addToolbarItem("Run");
    EXPECT_NE(again, run);
    EXPECT_EQ(toolbarOf(window)->actions().size(), 1);
    EXPECT_EQ(window.addMenuItem("Toolbar", "Keep"), menuItem);

    window.removeToolbar();
    EXPECT_FALSE(window.hasToolbar());
    // Adding an item after the removal makes a toolbar again.
    window.addToolbarItem("Run");
    EXPECT_TRUE(window.hasToolbar());
}

// The actions belong to the Qt window and can still be triggered after the GWindow is gone.
// Neither the item's own callback nor the menu listener may run then, as both capture state the
// program may have dropped.
TEST(GWindowMenuTest, ADestroyedWindowsMenusDoNothing) {
    auto window = std::make_unique<GWindow>(true);
    int heard = 0;
    window->setMenuListener([&heard] { heard++; });
    window->addMenu("File");
    QAction* own = window->addMenuItem("File", "Own", "", [&heard] { heard++; });
    QAction* standard = window->addMenuItem("File", "Default");
    window.reset();
    trigger(own);
    trigger(standard);
    EXPECT_EQ(heard, 0);
}
