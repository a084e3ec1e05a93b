/*
 * Splits a window between two cooperating objects: GWindow, the object a program holds, and
 * _Internal_QMainWindow, the widget that Qt delivers events to. Requests travel down from GWindow
 * through its raw pointer to the widget, while Qt's callbacks travel back up through the widget's
 * pointer to its GWindow, so both pointers must be valid for the full path. Each class befriends
 * the other, since both sides need members that programs cannot reach. Menus, toolbar, canvas and
 * size bookkeeping live in GWindow; the set of timer ids lives in the widget. The free functions
 * at the end need no window object from their caller.
 */
#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "collections/map.h"
#include "collections/set.h"
#include "graphics/gdrawingsurface.h"
#include "graphics/gobservable.h"
#include "graphics/gtypes.h"

// Pointers and references need just these names, so the full headers stay out of everything that
// includes this one. A source file that calls into one of these types, or builds a QIcon or
// QPixmap to pass, must include its header itself.
class GCanvas;
class GContainer;
class GInteractor;
class GObject;
class QAction;
class QIcon;
class QMenu;
class QPixmap;
class QToolBar;
class _Internal_QMainWindow;

// A top-level window: a Qt main window whose content pane is a border
// container with a canvas in its center region. Drawing calls made on the
// window land on that canvas; widgets go into the pane's five regions.
class GWindow : public GObservable, public virtual GForwardDrawingSurface {
public:
    // The same values as GContainer::Region.
    enum Region {
        // A cast between this enum and the container's keeps its meaning only while the numbers
        // agree: 2 is north in both. Renumbering or inserting an entry here needs the same change
        // there.
        REGION_CENTER = 0,
        REGION_EAST = 1,
        REGION_NORTH = 2,
        REGION_SOUTH = 3,
        REGION_WEST = 4
    };

    // What closing the window does.
    enum CloseOperation { CLOSE_DO_NOTHING = 0, CLOSE_HIDE = 1, CLOSE_DISPOSE = 2, CLOSE_EXIT = 3 };

    // The values are not visible in this header, so code that includes it cannot use these
    // constants as array sizes, case labels or template arguments.
    static const int DEFAULT_WIDTH;
    static const int DEFAULT_HEIGHT;
    static const int HIGH_DPI_SCREEN_THRESHOLD;
    static const int STANDARD_SCREEN_DPI;
    // A string is built at program start, in no fixed order relative to globals of other source
    // files, so another global's constructor must not count on it being ready.
    static const std::string DEFAULT_ICON_FILENAME;

    // A single number or pointer converts to bool and lands here: GWindow(400) is a visible
    // window, not one 400 wide, and GWindow("Title") sets no title.
    GWindow(bool visible = true);
    // Three numbers also select this form rather than the one with a position: GWindow(10, 20,
    // 800) means width 10, height 20 and visible, because 800 converts to true.
    GWindow(double width, double height, bool visible = true);
    GWindow(double x, double y, double width, double height, bool visible = true);
    ~GWindow() override;

    bool eventsEnabled() const override;
    std::string getType() const override;

    // A subclass that overrides one form of add hides the others by name; it needs "using
    // GWindow::add;" to keep them callable on the subclass. The same holds for the other
    // overloaded names below.
    virtual void add(GInteractor* interactor);
    virtual void add(GInteractor* interactor, double x, double y);
    virtual void add(GInteractor& interactor);
    virtual void add(GInteractor& interactor, double x, double y);
    virtual void add(GObject* obj);
    virtual void add(GObject* obj, double x, double y);
    virtual void add(GObject& obj);
    virtual void add(GObject& obj, double x, double y);
    virtual QMenu* addMenu(const std::string& menu);
    virtual QAction* addMenuItem(const std::string& menu, const std::string& item,
                                 const std::string& iconFile = "");
    virtual QAction* addMenuItem(const std::string& menu, const std::string& item,
                                 const std::string& iconFile, std::function<void()> func);
    virtual QAction* addMenuItem(const std::string& menu, const std::string& item,
                                 const QIcon& icon, std::function<void()> func);
    virtual QAction* addMenuItem(const std::string& menu, const std::string& item,
                                 const QPixmap& icon, std::function<void()> func);
    // The flag comes before the icon. A literal such as "icon.png" in third place converts to true
    // and gives a checked item without that icon; an icon file needs the flag spelled out first.
    virtual QAction* addMenuItemCheckBox(const std::string& menu, const std::string& item,
                                         bool checked = false, const std::string& iconFile = "");
    virtual QAction* addMenuItemCheckBox(const std::string& menu, const std::string& item,
                                         bool checked, const std::string& iconFile,
                                         std::function<void()> func);
    virtual QAction* addMenuSeparator(const std::string& menu);
    virtual QMenu* addSubMenu(const std::string& menu, const std::string& submenu);
    virtual void addToRegion(GInteractor* interactor, Region region);
    // The default belongs to the string form alone, so addToRegion(button) with a pointer resolves
    // here with "Center", not to the Region form.
    virtual void addToRegion(GInteractor* interactor, const std::string& region = "Center");
    virtual void addToRegion(GInteractor& interactor, Region region);
    virtual void addToRegion(GInteractor& interactor, const std::string& region = "Center");
    virtual void addToolbar(const std::string& title = "");
    virtual QAction* addToolbarItem(const std::string& item, const std::string& iconFile = "");
    virtual QAction* addToolbarItem(const std::string& item, const std::string& iconFile,
                                    std::function<void()> func);
    virtual QAction* addToolbarItem(const std::string& item, const QIcon& icon,
                                    std::function<void()> func);
    virtual QAction* addToolbarItem(const std::string& item, const QPixmap& icon,
                                    std::function<void()> func);
    virtual QAction* addToolbarSeparator();
    void clear() override;
    virtual void clearCanvas();
    virtual void clearCanvasObjects();
    virtual void clearCanvasPixels();
    virtual void clearRegion(Region region);
    virtual void clearRegion(const std::string& region);
    virtual void clearToolbarItems();
    virtual void center();
    virtual void close();
    // Opens the image comparison window: the file's picture is expected, the canvas is actual.
    // ignoreWindowSize changes nothing.
    virtual void compareToImage(const std::string& filename, bool ignoreWindowSize = true);
    // A const window still hands out a canvas that can be changed: const protects the stored
    // pointer, not the object behind it.
    virtual GCanvas* getCanvas() const;
    virtual double getCanvasHeight() const;
    virtual GDimension getCanvasSize() const;
    virtual double getCanvasWidth() const;
    virtual CloseOperation getCloseOperation() const;
    virtual GObject* getGObject(int index) const;
    virtual GObject* getGObjectAt(double x, double y) const;
    virtual int getGObjectCount() const;
    virtual GPoint getLocation() const;
    virtual double getHeight() const;
    virtual GDimension getPreferredSize() const;
    virtual double getRegionHeight(Region region) const;
    virtual double getRegionHeight(const std::string& region) const;
    virtual GDimension getRegionSize(Region region) const;
    virtual GDimension getRegionSize(const std::string& region) const;
    virtual double getRegionWidth(Region region) const;
    virtual double getRegionWidth(const std::string& region) const;
    virtual GDimension getSize() const;
    virtual std::string getTitle() const;
    virtual QWidget* getWidget() const;
    virtual double getWidth() const;
    virtual double getX() const;
    virtual double getY() const;
    virtual bool hasToolbar() const;
    virtual void hide();
    virtual bool inBounds(double x, double y) const;
    virtual bool inCanvasBounds(double x, double y) const;
    virtual bool isMaximized() const;
    virtual bool isMinimized() const;
    virtual bool isOpen() const;
    bool isRepaintImmediately() const override;
    virtual bool isResizable() const;
    virtual bool isVisible() const;
    virtual void loadCanvasPixels(const std::string& filename);
    virtual void maximize();
    virtual void minimize();
    virtual void pack();
    virtual void pause(double ms);
    virtual void rememberPosition();
    virtual void remove(GInteractor* interactor);
    virtual void remove(GInteractor& interactor);
    virtual void remove(GObject* obj);
    virtual void remove(GObject& obj);
    virtual void removeClickListener();
    virtual void removeFromRegion(GInteractor* interactor, Region region);
    virtual void removeFromRegion(GInteractor* interactor, const std::string& region);
    virtual void removeFromRegion(GInteractor& interactor, Region region);
    virtual void removeFromRegion(GInteractor& interactor, const std::string& region);
    virtual void removeKeyListener();
    virtual void removeMenuListener();
    virtual void removeMouseListener();
    virtual void removeTimerListener();
    virtual void removeToolbar();
    virtual void removeWindowListener();
    virtual void requestFocus();
    virtual void restore();
    virtual void saveCanvasPixels(const std::string& filename);
    void setBackground(int color) override;
    void setBackground(const std::string& color) override;
    virtual void setCanvasHeight(double height);
    virtual void setCanvasSize(double width, double height);
    virtual void setCanvasSize(const GDimension& size);
    virtual void setCanvasWidth(double width);
    // The callable's parameters choose the overload: a lambda taking a GEvent fits this one, a
    // lambda taking nothing fits the next. Passing nullptr is ambiguous, so detaching goes through
    // the matching remove method. The other listener pairs follow the same pattern.
    virtual void setClickListener(std::function<void(GEvent)> func);
    virtual void setClickListener(std::function<void()> func);
    virtual void setCloseOperation(CloseOperation op);
    virtual void setExitOnClose(bool exitOnClose);
    virtual void setHeight(double height);
    virtual void setKeyListener(std::function<void(GEvent)> func);
    virtual void setKeyListener(std::function<void()> func);
    virtual void setLocation(double x, double y);
    virtual void setLocation(const GPoint& p);
    virtual void setMenuItemEnabled(const std::string& menu, const std::string& item, bool enabled);
    virtual void setMenuListener(std::function<void(GEvent)> func);
    virtual void setMenuListener(std::function<void()> func);
    virtual void setMouseListener(std::function<void(GEvent)> func);
    virtual void setMouseListener(std::function<void()> func);
    virtual void setRegionAlignment(Region region, HorizontalAlignment halign);
    virtual void setRegionAlignment(Region region, VerticalAlignment valign);
    virtual void setRegionAlignment(Region region, HorizontalAlignment halign,
                                    VerticalAlignment valign);
    // With enums the argument's type picks the axis at compile time. Here both axes are plain
    // text, so the string's content has to tell horizontal from vertical.
    virtual void setRegionAlignment(const std::string& region, const std::string& align);
    virtual void setRegionAlignment(const std::string& region, const std::string& halign,
                                    const std::string& valign);
    virtual void setRegionHorizontalAlignment(Region region, HorizontalAlignment halign);
    virtual void setRegionHorizontalAlignment(const std::string& region, const std::string& halign);
    virtual void setRegionVerticalAlignment(const std::string& region, const std::string& valign);
    virtual void setRegionVerticalAlignment(Region region, VerticalAlignment valign);
    virtual void setResizable(bool resizable);
    virtual void setSize(double width, double height);
    virtual void setSize(const GDimension& size);
    virtual void setTimerListener(double ms, std::function<void(GEvent)> func);
    virtual void setTimerListener(double ms, std::function<void()> func);
    virtual void setTitle(const std::string& title);
    virtual void setVisible(bool visible);
    virtual void setWidth(double width);
    virtual void setWindowIcon(const std::string& iconFile);
    virtual void setWindowListener(std::function<void(GEvent)> func);
    virtual void setWindowListener(std::function<void()> func);
    virtual void setWindowTitle(const std::string& title);
    virtual void setX(double x);
    virtual void setY(double y);
    virtual void show();
    virtual void sleep(double ms);
    virtual void toBack();
    virtual void toFront();

    // The result is the Qt widget, not a GWindow, and holding it does not keep the widget alive.
    static QWidget* getLastWindow();
    static Region stringToRegion(const std::string& regionStr);
    static GDimension getScreenSize();
    static double getScreenWidth();
    static double getScreenHeight();
    static int getScreenDpi();
    static double getScreenDpiScaleRatio();
    static bool isHighDensityScreen();
    static bool isHighDpiScalingEnabled();
    static std::string getDefaultInteractorBackgroundColor();
    static int getDefaultInteractorBackgroundColorInt();
    static std::string getDefaultInteractorTextColor();
    static int getDefaultInteractorTextColorInt();
    static bool isDarkMode();
    static std::string chooseLightDarkModeColor(const std::string& lightColor,
                                                const std::string& darkColor);
    static int chooseLightDarkModeColorInt(int lightColor, int darkColor);

protected:
    // A hook for subclasses, called after each key press on the window.
    virtual void processKeyPressEventInternal(QKeyEvent* event);
    void ensureForwardTarget() override;

private:
    // Takes no position, so the constructor with x and y has to place the window separately.
    // Virtual calls made during construction reach GWindow's own versions, not a subclass's
    // overrides.
    void _init(double width, double height, bool visible);
    // The icon can arrive as an object or as a file name; it is a pointer because a reference
    // could not express "no icon object". It may point at a caller's temporary, so it must not be
    // kept after the call.
    QAction* addMenuAction(const std::string& menu, const std::string& item, const QIcon* icon,
                           const std::string& iconFile, std::function<void()> func);
    QAction* addToolbarAction(const std::string& item, const QIcon* icon,
                              const std::string& iconFile, std::function<void()> func);
    void connectAction(QAction* action, std::function<void()> func);
    // The returned function can run long after this call ends, so it must hold its own copies of
    // both names, not references to the parameters.
    std::function<void()> defaultMenuCallback(const std::string& menu, const std::string& item);
    QMenu* requireMenu(const std::string& menu, const std::string& memberName) const;
    void forgetToolbarItems();
    void fitAroundCanvas();
    // QSize holds whole pixels while canvas sizes are doubles, so a width of 300.5 cannot come
    // through unchanged.
    QSize getSizeAroundCanvas() const;
    void rememberRequestedSize(const QSize& size);
    void noteResize(const QResizeEvent* event);

    // The pointers and flags here have no initializers, so construction must set them before any
    // method reads them.
    _Internal_QMainWindow* _iqmainwindow;
    GContainer* _contentPane;
    GCanvas* _canvas;
    bool _resizable;
    // Atomic so that one thread can set the operation while another reads it without a data race.
    // Atomic members also make GWindow non-copyable, which prevents two window objects from
    // sharing one widget.
    std::atomic<CloseOperation> _closeOperation;
    Map<std::string, QMenu*> _menuMap;
    // One string has to identify both menu and item: "New" under "File" and "New" under "Edit"
    // need different keys, or one entry would replace the other.
    Map<std::string, QAction*> _menuActionMap;
    QToolBar* _toolbar;
    // Whether the window keeps the size that packing gave it; touched on the GUI thread only.
    bool _packed;
    // Can hold several sizes at once, such as 400x300 followed by 500x300, where a single field
    // would keep just the latter. It has no lock, so access must stay on one thread.
    std::vector<QSize> _requestedSizes;

    // Shared by all windows. The atomic protects the pointer value, not the widget's lifetime, so
    // it must not keep naming a widget that has been destroyed.
    static std::atomic<QWidget*> _lastWindow;

    // Lets the widget's event handlers reach private and protected members such as noteResize and
    // processKeyPressEventInternal.
    friend class _Internal_QMainWindow;
};

// The Qt side of a window. Turns Qt's close, state, resize, timer and key
// events into the window's events while its window object exists.
class _Internal_QMainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The two pointers play different roles: parent is Qt's owner, and null makes this a top-level
    // window, while gwindow is a link back that gives Qt no ownership.
    _Internal_QMainWindow(GWindow* gwindow, QWidget* parent = nullptr);

    // These overrides replace Qt's handlers, so the default behavior runs only where a body passes
    // its event on to QMainWindow.
    void changeEvent(QEvent* event) override;
    // Qt delivers a close event already accepted; the window stays open only if the handler
    // ignores the event.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Qt does not hand out -1 as a timer id, so the default can stand for "no particular timer"
    // without clashing with a real one.
    virtual bool timerExists(int id = -1);
    virtual int timerStart(double ms);
    virtual void timerStop(int id = -1);

public slots:
    // QAction's triggered signal carries just a checked flag, so whatever is connected to it must
    // supply both names, as a function capturing them can.
    void handleMenuAction(const std::string& menu, const std::string& item);

private:
    void detach();

    // Not owned. The widget can outlive its window object, so handlers must not follow this
    // pointer once that object is gone.
    GWindow* _gwindow;
    Set<int> _timerIDs;

    // Friendship is not mutual in C++, so this is needed besides the declaration in GWindow; it
    // opens detach to the window.
    friend class GWindow;
};

// The screen and the last window, for programs that hold no window.
GDimension getScreenSize();
double getScreenWidth();
double getScreenHeight();
// Inside a GWindow member the bare name finds GWindow::pause first; reaching this function there
// takes ::pause(100).
void pause(double milliseconds);
void repaint();
int convertColorToRGB(const std::string& colorName);
std::string convertRGBToColor(int rgb);
// The compiler may drop code after a call, so each path through the body must end the program or
// throw; returning is undefined behavior.
[[noreturn]] void exitGraphics();
