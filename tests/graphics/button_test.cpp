/*
 * Checks GButton from two sides: through its own getters, and through the QToolButton behind it,
 * whose state is read by lambdas passed to onGui. The event tests show the widget first, then
 * drive it with click or sendMouse and compare what the EventLog recorded, in order. Wrapper and
 * widget have separate lifetimes. Tests that show a button destroy the GButton first and then
 * delete the widget on the GUI thread.
 */
#include "graphics/gbutton.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "graphics/guitesting.h"
#include "graphics/widgettesting.h"

namespace {

// The cast is unchecked, so each caller relies on GButton wrapping a QToolButton; with another
// widget class the helpers below would have undefined behaviour instead of a failing test.
QToolButton* toolButtonOf(const GButton& button) {
    return static_cast<QToolButton*>(button.getWidget());
}

QSize iconSizeOf(const GButton& button) {
    QSize size;
    // The lambda writes to a local by reference, so this relies on onGui returning only after the
    // lambda has run.
    onGui([&] { size = toolButtonOf(button)->iconSize(); });
    return size;
}

bool hasIcon(const GButton& button) {
    bool has = false;
    onGui([&] { has = !toolButtonOf(button)->icon().isNull(); });
    return has;
}

// A shown button; events only fire from a visible widget.
class ShownButton : public ::testing::Test {
protected:
    void SetUp() override {
        button = std::make_unique<GButton>("&OK");
        showTopLevel(button->getWidget());
    }

    void TearDown() override {
        // The pointer has to be fetched before the reset, as the widget outlives the GButton and
        // can't be asked for afterwards.
        QWidget* widget = button->getWidget();
        button.reset();
        onGui([widget] { delete widget; });
    }

    void click() {
        // Qt emits the clicked signal inside click(), so the log can be checked as soon as this
        // returns.
        onGui([this] { toolButtonOf(*button)->click(); });
    }

    std::unique_ptr<GButton> button;
    // Listeners write into this log; TearDown destroys the button before the fixture's members go,
    // so the button can't call into a dead log.
    EventLog log;
};

} // namespace

TEST(GButtonTest, NewButtonShowsTextUnderIconAndStartsHidden) {
    GButton button("&OK");
    EXPECT_EQ(button.getType(), "GButton");
    EXPECT_EQ(button.getText(), "&OK");
    // The command starts as the label, with the ampersand kept.
    EXPECT_EQ(button.getActionCommand(), "&OK");
    EXPECT_EQ(button.getWidget()->objectName().toStdString(),
              "_Internal_QPushButton_" + std::to_string(button.getID()));
    EXPECT_FALSE(hasIcon(button));
    EXPECT_EQ(button.getIcon(), "");
    EXPECT_EQ(button.getTextPosition(), GInteractor::TEXT_BELOW_ICON);
    EXPECT_FALSE(button.isVisible());
    // Asking for visibility is not enough for a button that was put in no window: it still reports
    // itself hidden.
    button.setVisible(true);
    EXPECT_FALSE(button.isVisible());
}

TEST(GButtonTest, SettingTheTextOverwritesTheActionCommand) {
    GButton button("first");
    button.setActionCommand("command");
    EXPECT_EQ(button.getActionCommand(), "command");
    button.setText("second");
    EXPECT_EQ(button.getActionCommand(), "second");
    button.setActionCommand("");
    button.setText("third");
    // An empty command reads back as the label, here "third", and not as an empty string.
    button.setActionCommand("");
    EXPECT_EQ(button.getActionCommand(), "third");
}

TEST(GButtonTest, IconsFromFilesPixmapsAndIcons) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string iconFile = folder.filePath("icon.png").toStdString();
    // Only the 24 by 16 size matters, since it must come back as the icon size; no pixel is
    // compared.
    ASSERT_TRUE(QImage(24, 16, QImage::Format_ARGB32).save(QString::fromStdString(iconFile)));

    GButton button("text", iconFile);
    EXPECT_TRUE(hasIcon(button));
    EXPECT_EQ(button.getIcon(), iconFile);
    EXPECT_EQ(iconSizeOf(button), QSize(24, 16));

    std::string missing = folder.filePath("missing.png").toStdString();
    // A missing file still changes the recorded name, but the button keeps an icon and the size
    // stays 24 by 16.
    button.setIcon(missing, true);
    EXPECT_EQ(button.getIcon(), missing);
    EXPECT_TRUE(hasIcon(button));
    EXPECT_EQ(iconSizeOf(button), QSize(24, 16));
    button.setIcon("", true);
    EXPECT_TRUE(hasIcon(button));

    QPixmap pixmap(10, 12);
    pixmap.fill(Qt::red);
    GButton fromPixmap("pixmap", pixmap);
    EXPECT_TRUE(hasIcon(fromPixmap));
    EXPECT_EQ(iconSizeOf(fromPixmap), QSize(10, 12));

    QIcon icon;
    // The icon holds this one pixmap, so 30 by 20 is the size the button has to pick up.
    icon.addPixmap(QPixmap(30, 20));
    GButton fromIcon("icon", icon);
    EXPECT_TRUE(hasIcon(fromIcon));
    EXPECT_EQ(iconSizeOf(fromIcon), QSize(30, 20));
    EXPECT_EQ(fromIcon.getTextPosition(), GInteractor::TEXT_BELOW_ICON);
}

TEST(GButtonTest, TextPositions) {
    GButton button("text");
    const std::vector<std::pair<GInteractor::TextPosition, Qt::ToolButtonStyle>> cases = {
        {GInteractor::TEXT_BESIDE_ICON, Qt::ToolButtonTextBesideIcon},
        {GInteractor::TEXT_ONLY, Qt::ToolButtonTextOnly},
        {GInteractor::TEXT_BELOW_ICON, Qt::ToolButtonTextUnderIcon},
    };
    for (const auto& [position, style] : cases) {
        button.setTextPosition(position);
        EXPECT_EQ(button.getTextPosition(), position);
        // Starts with a style that is in none of the cases, so a read that never happened can't
        // pass.
        Qt::ToolButtonStyle shown = Qt::ToolButtonFollowStyle;
        onGui([&] { shown = toolButtonOf(button)->toolButtonStyle(); });
        EXPECT_EQ(shown, style);
    }

    // Moves away from the starting position first, so that ignoring the value 7 can be told apart
    // from falling back to TEXT_BELOW_ICON.
    button.setTextPosition(GInteractor::TEXT_BESIDE_ICON);
    button.setTextPosition(static_cast<GInteractor::TextPosition>(7));
    EXPECT_EQ(button.getTextPosition(), GInteractor::TEXT_BESIDE_ICON);

    button.setTextPosition(SWING_LEFT, SWING_TOP);
    EXPECT_EQ(button.getTextPosition(), GInteractor::TEXT_BELOW_ICON);

    // Changes the widget behind the button's back: the getter follows, so it derives its answer
    // from the live style. Icon-only has no position of its own and reads as TEXT_ONLY.
    onGui([&] { toolButtonOf(button)->setToolButtonStyle(Qt::ToolButtonIconOnly); });
    EXPECT_EQ(button.getTextPosition(), GInteractor::TEXT_ONLY);
}

TEST(GButtonTest, AcceleratorsWithHyphenOrPlusAreTheSame) {
    GButton hyphen("save");
    hyphen.setAccelerator("Ctrl-S");
    GButton plus("save");
    plus.setAccelerator("Ctrl+S");
    EXPECT_EQ(hyphen.getAccelerator(), "Ctrl+S");
    EXPECT_EQ(plus.getAccelerator(), "Ctrl+S");
    QKeySequence shortcut;
    onGui([&] { shortcut = toolButtonOf(hyphen)->shortcut(); });
    EXPECT_EQ(shortcut, QKeySequence(Qt::CTRL | Qt::Key_S));

    // Every hyphen is converted, not just the first.
    hyphen.setAccelerator("Ctrl-Shift-X");
    EXPECT_EQ(hyphen.getAccelerator(), "Ctrl+Shift+X");
    GButton none("none");
    EXPECT_EQ(none.getAccelerator(), "");
}

TEST_F(ShownButton, ClickCarriesTheActionCommand) {
    button->setActionListener(log.listener());
    click();
    // Stops the test here on a mismatch, because the lines below index events[0].
    ASSERT_EQ(log.names, std::vector<std::string>{"click"});
    EXPECT_EQ(log.events[0].getEventClass(), ACTION_EVENT);
    EXPECT_EQ(log.events[0].getEventType(), ACTION_PERFORMED);
    EXPECT_EQ(log.events[0].getActionCommand(), "&OK");
    EXPECT_EQ(log.events[0].getSource(), button.get());
    EXPECT_TRUE(log.allOnGuiThread);

    // Action and click listeners share the name: the later one replaces the earlier.
    int clicks = 0;
    button->setClickListener([&clicks] { clicks++; });
    button->setActionCommand("custom");
    click();
    EXPECT_EQ(clicks, 1);
    // Still one entry from the first click, so the replaced action listener was not called again.
    EXPECT_EQ(log.names.size(), 1u);
}

TEST_F(ShownButton, DoubleClickFiresClickDoubleClickClick) {
    button->setClickListener(log.listener());
    button->setDoubleClickListener(log.listener());
    QWidget* widget = button->getWidget();
    sendMouse(widget, QEvent::MouseButtonPress, 4, 5, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 4, 5, Qt::LeftButton, Qt::NoButton);
    // Qt delivers the second press of a double click as this event in place of a press. The button
    // still treats it as one, so the release after it gives the second click.
    sendMouse(widget, QEvent::MouseButtonDblClick, 4, 5, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 4, 5, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(log.names, (std::vector<std::string>{"click", "doubleclick", "click"}));
    const GEvent& doubleClick = log.events[1];
    EXPECT_EQ(doubleClick.getEventClass(), MOUSE_EVENT);
    EXPECT_EQ(doubleClick.getEventType(), MOUSE_DOUBLE_CLICKED);
    EXPECT_EQ(doubleClick.getButton(), 1);
    EXPECT_EQ(doubleClick.getX(), 4);
    EXPECT_EQ(doubleClick.getY(), 5);
    EXPECT_EQ(doubleClick.getActionCommand(), "&OK");
}

TEST_F(ShownButton, NothingFiresWhileHiddenOrWithoutListener) {
    click();
    EXPECT_TRUE(log.names.empty());
    button->setClickListener(log.listener());
    // Qt's click() emits the signal on a hidden button too, so holding the event back is up to
    // GButton.
    button->setVisible(false);
    click();
    EXPECT_TRUE(log.names.empty());
}

TEST(GButtonTest, ClickingAfterTheButtonIsGoneFiresNothing) {
    auto button = std::make_unique<GButton>("gone");
    EventLog log;
    button->setClickListener(log.listener());
    // Kept as a raw pointer because the widget is clicked, and finally deleted, after its GButton
    // is gone.
    QToolButton* widget = toolButtonOf(*button);
    showTopLevel(widget);
    button.reset();
    onGui([widget] { widget->click(); });
    EXPECT_TRUE(log.names.empty());
    onGui([widget] { delete widget; });
}
