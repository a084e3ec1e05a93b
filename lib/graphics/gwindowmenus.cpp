// A window's menus and tool bar: menus and items found again by name, actions that call back
// on the GUI thread while the window exists.
#include "graphics/gwindow.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

#include "graphics/gthread.h"
#include "io/filelib.h"
#include "system/error.h"
#include "util/strlib.h"

namespace {

// Menus and items are found again by their name without "&", in lower case.
std::string menuKey(const std::string& name) {
    // Dropping the ampersand lets callers name a menu with or without its mnemonic: "&File" and
    // "FILE" both become "file", and "Save &As" becomes "save as".
    return toLowerCase(stringReplace(name, "&", ""));
}

} // namespace

void GWindow::setMenuListener(std::function<void(GEvent)> func) {
    // handleMenuAction fires its event under this same name, so the two strings must stay equal.
    // Items added with a callback of their own run that callback instead and do not come through
    // here.
    setEventListener("actionMenu", func);
}

void GWindow::setMenuListener(std::function<void()> func) {
    setEventListener("actionMenu", func);
}

void GWindow::removeMenuListener() {
    removeEventListener("actionMenu");
}

// Adding a menu whose key is already known returns the existing one, so "File" after "&File" makes
// no second menu and the first label stays.
QMenu* GWindow::addMenu(const std::string& menu) {
    std::string key = menuKey(menu);
    if (_menuMap.containsKey(key)) {
        return _menuMap.get(key);
    }
    QMenu* qmenu = nullptr;
    // The lambda writes to a local variable by reference, so this call has to wait until the GUI
    // thread has run it; otherwise the method would return null.
    GThread::runOnQtGuiThread([this, menu, key, &qmenu] {
        // Qt gets the label with its ampersand, which marks the keyboard mnemonic; only the key
        // loses it.
        qmenu = _iqmainwindow->menuBar()->addMenu(QString::fromStdString(menu));
        _menuMap.put(key, qmenu);
    });
    return qmenu;
}

// Shared lookup for the methods that need an existing menu; memberName opens the error message. A
// submenu is found by its path: addSubMenu records "file/recent", and since menuKey keeps the
// slash, "File/Recent" leads to it.
QMenu* GWindow::requireMenu(const std::string& menu, const std::string& memberName) const {
    std::string key = menuKey(menu);
    if (!_menuMap.containsKey(key)) {
        error(memberName + ": menu \"" + menu + "\" does not exist");
    }
    return _menuMap.get(key);
}

// Builds the callback for items that were given none: it sends the names to handleMenuAction,
// which turns them into an event. The names are captured as the caller wrote them, not as keys.
std::function<void()> GWindow::defaultMenuCallback(const std::string& menu,
                                                   const std::string& item) {
    // A local copy of the pointer keeps the lambda from capturing this, so the callback never
    // reaches through a GWindow that may be gone.
    _Internal_QMainWindow* window = _iqmainwindow;
    return [window, menu, item] { window->handleMenuAction(menu, item); };
}

namespace {

// An icon object wins over a file name. A file that does not exist leaves the action without an
// icon and reports nothing.
void applyIcon(QAction* action, const QIcon* icon, const std::string& iconFile) {
    if (icon) {
        action->setIcon(*icon);
    } else if (!iconFile.empty() && fileExists(iconFile)) {
        action->setIcon(QIcon(QString::fromStdString(iconFile)));
    }
}

} // namespace

// Runs the callback on the GUI thread each time the action triggers, while
// the window object exists.
void GWindow::connectAction(QAction* action, std::function<void()> func) {
    _Internal_QMainWindow* window = _iqmainwindow;
    // The inner window is the context object of the connection: Qt runs the lambda on that
    // window's thread and drops the connection when the window is destroyed.
    QObject::connect(action, &QAction::triggered, window, [window, func] {
        // Tested at each trigger, not when connecting, because the inner window can still be there
        // after its GWindow has gone.
        if (window->_gwindow) {
            func();
        }
    });
}

// The addMenuItem overloads all end here. "File" and "&Open" give the key "file/open"; if that is
// already recorded, the existing action comes back unchanged, and the new icon and callback are
// ignored.
QAction* GWindow::addMenuAction(const std::string& menu, const std::string& item, const QIcon* icon,
                                const std::string& iconFile, std::function<void()> func) {
    QMenu* qmenu = requireMenu(menu, "GWindow::addMenuItem");
    std::string itemKey = menuKey(menu) + "/" + menuKey(item);
    if (_menuActionMap.containsKey(itemKey)) {
        return _menuActionMap.get(itemKey);
    }
    QAction* action = nullptr;
    // Capturing everything by reference, the icon pointer included, is sound only because the call
    // waits for the lambda to finish.
    GThread::runOnQtGuiThread([&] {
        action = qmenu->addAction(QString::fromStdString(item));
        applyIcon(action, icon, iconFile);
        connectAction(action, func);
        _menuActionMap.put(itemKey, action);
    });
    return action;
}

QAction* GWindow::addMenuItem(const std::string& menu, const std::string& item,
                              const std::string& iconFile) {
    return addMenuAction(menu, item, nullptr, iconFile, defaultMenuCallback(menu, item));
}

QAction* GWindow::addMenuItem(const std::string& menu, const std::string& item,
                              const std::string& iconFile, std::function<void()> func) {
    return addMenuAction(menu, item, nullptr, iconFile, func);
}

QAction* GWindow::addMenuItem(const std::string& menu, const std::string& item, const QIcon& icon,
                              std::function<void()> func) {
    return addMenuAction(menu, item, &icon, "", func);
}

QAction* GWindow::addMenuItem(const std::string& menu, const std::string& item, const QPixmap& icon,
                              std::function<void()> func) {
    // The local icon has to outlive only the call below, since setIcon takes its own copy before
    // addMenuAction returns.
    QIcon qicon(icon);
    return addMenuAction(menu, item, &qicon, "", func);
}

QAction* GWindow::addMenuItemCheckBox(const std::string& menu, const std::string& item,
                                      bool checked, const std::string& iconFile) {
    return addMenuItemCheckBox(menu, item, checked, iconFile, defaultMenuCallback(menu, item));
}

QAction* GWindow::addMenuItemCheckBox(const std::string& menu, const std::string& item,
                                      bool checked, const std::string& iconFile,
                                      std::function<void()> func) {
    QMenu* qmenu = requireMenu(menu, "GWindow::addMenuItem");
    std::string itemKey = menuKey(menu) + "/" + menuKey(item);
    QAction* action = nullptr;
    GThread::runOnQtGuiThread([&] {
        action = qmenu->addAction(QString::fromStdString(item));
        // The action must be checkable before its checked state can take effect.
        action->setCheckable(true);
        // Setting the initial state does not run the callback: Qt emits triggered when the user
        // activates the action, not when setChecked is called.
        action->setChecked(checked);
        applyIcon(action, nullptr, iconFile);
        connectAction(action, func);
        _menuActionMap.put(itemKey, action);
    });
    return action;
}

// Separators are not recorded, so each call adds another one, and setMenuItemEnabled cannot find
// them.
QAction* GWindow::addMenuSeparator(const std::string& menu) {
    QMenu* qmenu = requireMenu(menu, "GWindow::addMenuItem");
    QAction* separator = nullptr;
    GThread::runOnQtGuiThread([qmenu, &separator] { separator = qmenu->addSeparator(); });
    return separator;
}

// The submenu is recorded under its parent's path, so "File" and "Recent" give "file/recent".
// Passing "File/Recent" as the menu then adds items to it or nests a further submenu.
QMenu* GWindow::addSubMenu(const std::string& menu, const std::string& submenu) {
    QMenu* qmenu = requireMenu(menu, "GWindow::addMenuItem");
    std::string key = menuKey(menu) + "/" + menuKey(submenu);
    QMenu* sub = nullptr;
    GThread::runOnQtGuiThread([&] {
        sub = qmenu->addMenu(QString::fromStdString(submenu));
        _menuMap.put(key, sub);
    });
    return sub;
}

// Looks up the menu first and then the item, so that the error tells which of the two names is
// unknown.
void GWindow::setMenuItemEnabled(const std::string& menu, const std::string& item, bool enabled) {
    requireMenu(menu, "GWindow::setMenuItemEnabled");
    std::string itemKey = menuKey(menu) + "/" + menuKey(item);
    if (!_menuActionMap.containsKey(itemKey)) {
        error("GWindow::setMenuItemEnabled: menu item \"" + item + "\" does not exist");
    }
    QAction* action = _menuActionMap.get(itemKey);
    GThread::runOnQtGuiThread([action, enabled] { action->setEnabled(enabled); });
}

// A window has one tool bar at a time: while one exists, a further call does nothing and its title
// is ignored.
void GWindow::addToolbar(const std::string& title) {
    if (_toolbar) {
        return;
    }
    GThread::runOnQtGuiThread([this, title] {
        QToolBar* toolbar = _iqmainwindow->addToolBar(QString::fromStdString(title));
        toolbar->setFloatable(false);
        toolbar->setMovable(false);
        toolbar->setBaseSize(0, 0);
        _toolbar = toolbar;
    });
}

// Makes an untitled tool bar if there is none yet. Items share the action map with the menus under
// the prefix "toolbar/", so "&Save" is kept as "toolbar/save"; adding a recorded name returns the
// existing action unchanged.
QAction* GWindow::addToolbarAction(const std::string& item, const QIcon* icon,
                                   const std::string& iconFile, std::function<void()> func) {
    if (!_toolbar) {
        addToolbar("");
    }
    std::string key = "toolbar/" + menuKey(item);
    if (_menuActionMap.containsKey(key)) {
        return _menuActionMap.get(key);
    }
    QAction* action = nullptr;
    GThread::runOnQtGuiThread([&] {
        QString text = QString::fromStdString(item);
        if (!icon && iconFile.empty()) {
            action = _toolbar->addAction(text);
        } else {
            // With an icon the button carries no text, so the item's name goes into the tool tip
            // instead.
            action =
                _toolbar->addAction(icon ? *icon : QIcon(QString::fromStdString(iconFile)), "");
            action->setToolTip(text);
        }
        connectAction(action, func);
        _menuActionMap.put(key, action);
    });
    return action;
}

QAction* GWindow::addToolbarItem(const std::string& item, const std::string& iconFile) {
    // With "toolbar" as the menu name, the item "Save" reaches the menu listener with the action
    // command "toolbar/Save".
    return addToolbarAction(item, nullptr, iconFile, defaultMenuCallback("toolbar", item));
}

QAction* GWindow::addToolbarItem(const std::string& item, const std::string& iconFile,
                                 std::function<void()> func) {
    return addToolbarAction(item, nullptr, iconFile, func);
}

QAction* GWindow::addToolbarItem(const std::string& item, const QIcon& icon,
                                 std::function<void()> func) {
    return addToolbarAction(item, &icon, "", func);
}

QAction* GWindow::addToolbarItem(const std::string& item, const QPixmap& icon,
                                 std::function<void()> func) {
    QIcon qicon(icon);
    return addToolbarAction(item, &qicon, "", func);
}

QAction* GWindow::addToolbarSeparator() {
    if (!_toolbar) {
        addToolbar("");
    }
    QAction* separator = nullptr;
    GThread::runOnQtGuiThread([this, &separator] { separator = _toolbar->addSeparator(); });
    return separator;
}

// Items that leave the tool bar leave the records too, so that adding one of
// the same name again shows it again.
void GWindow::forgetToolbarItems() {
    // Records are matched by the actions the tool bar holds rather than by key prefix, so items of
    // a menu that happens to be called "toolbar" are kept. The callers make sure that the tool bar
    // exists and that this runs on the GUI thread.
    QList<QAction*> shown = _toolbar->actions();
    // Keys are collected first and removed afterwards, so that the map does not change while the
    // loop walks it.
    Vector<std::string> keys;
    for (const std::string& key : _menuActionMap) {
        if (shown.contains(_menuActionMap.get(key))) {
            keys.add(key);
        }
    }
    for (const std::string& key : keys) {
        _menuActionMap.remove(key);
    }
}

void GWindow::clearToolbarItems() {
    if (!_toolbar) {
        return;
    }
    GThread::runOnQtGuiThread([this] {
        // This must come before the clearing: it reads the tool bar's own list of actions, which
        // would be empty afterwards.
        forgetToolbarItems();
        _toolbar->clear();
    });
}

void GWindow::removeToolbar() {
    if (!_toolbar) {
        return;
    }
    GThread::runOnQtGuiThread([this] {
        forgetToolbarItems();
        _iqmainwindow->removeToolBar(_toolbar);
        // With the pointer null, hasToolbar answers false and the next item added makes a new tool
        // bar.
        _toolbar = nullptr;
    });
}

bool GWindow::hasToolbar() const {
    return _toolbar != nullptr;
}

// Fires the event that setMenuListener listens for. The action command joins the names as given,
// so "File" and "&Open" arrive as "File/&Open". Without a GWindow there is nobody to notify, and
// the call does nothing.
void _Internal_QMainWindow::handleMenuAction(const std::string& menu, const std::string& item) {
    if (!_gwindow) {
        return;
    }
    GEvent menuEvent(ACTION_EVENT, ACTION_MENU, "actionMenu", _gwindow);
    menuEvent.setActionCommand(menu + "/" + item);
    _gwindow->fireEvent(menuEvent);
}
