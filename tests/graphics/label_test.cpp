/*
 * Tests GLabel as a Qt label, as the owner of an optional graphical text, and as a source of mouse
 * events. Simple properties are checked on a label in no container, while event tests put the
 * label in a container first. Pictures and mouse input go through the Qt widget itself, with
 * pixmaps read on the GUI thread. The last tests cover lifetime in both directions: a label
 * destroyed before its widget, and a widget destroyed before its label.
 */
#include "graphics/glabel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "graphics/gcontainer.h"
#include "graphics/gtext.h"
#include "graphics/guitesting.h"

namespace {

// A label shown in a container, so that its events are delivered.
struct ShownLabel {
    ShownLabel() : container(GContainer::LAYOUT_FLOW_HORIZONTAL), label("shown") {
        container.add(&label);
    }
    // The container is declared first because members are destroyed in reverse order: the label
    // goes while its container still exists.
    GContainer container;
    GLabel label;
};

// Asks Qt's label directly, since getIcon() gives a file name even when no picture was loaded. A
// label without a picture returns a null pixmap.
bool hasPicture(const GLabel& label) {
    bool picture = false;
    onGui([&] {
        auto* widget = static_cast<QLabel*>(label.getWidget());
        picture = !widget->pixmap(Qt::ReturnByValue).isNull();
    });
    return picture;
}

} // namespace

TEST(GLabelTest, StartsHiddenWithItsTextAndName) {
    GLabel label("hello");
    EXPECT_EQ(label.getType(), "GLabel");
    EXPECT_EQ(label.getText(), "hello");
    EXPECT_EQ(label.getLabel(), "hello");
    EXPECT_FALSE(label.isVisible());
    EXPECT_FALSE(label.hasGText());
    EXPECT_EQ(label.getGText(), nullptr);
    EXPECT_EQ(label.getWidget()->objectName().toStdString(),
              "_Internal_QLabel_" + std::to_string(label.getID()));
    // The call is accepted but changes nothing: the position still reads as beside the icon.
    label.setTextPosition(GInteractor::TEXT_BELOW_ICON);
    EXPECT_EQ(label.getTextPosition(), GInteractor::TEXT_BESIDE_ICON);
    label.setWordWrap(true);
    EXPECT_TRUE(label.isWordWrap());
}

// Setting the text has a side effect: it shows the widget even though no container holds the
// label. The assertion before it proves that the label was hidden until then.
TEST(GLabelTest, SetTextShowsTheWidgetOfALabelInNoContainer) {
    GLabel label("before");
    ASSERT_FALSE(label.isVisible());
    label.setLabel("after");
    EXPECT_EQ(label.getText(), "after");
    EXPECT_TRUE(label.isVisible());
}

// The icon name is recorded before or regardless of loading, so getIcon() returning a name does
// not mean that a picture is shown.
TEST(GLabelTest, MissingIconFileChangesNothingButTheName) {
    GLabel label("text");
    label.setIcon("no/such/icon.png", true);
    EXPECT_EQ(label.getText(), "text");
    EXPECT_EQ(label.getIcon(), "no/such/icon.png");
    EXPECT_FALSE(hasPicture(label));
}

TEST(GLabelTest, AnIconReplacesTheTextWithAWarning) {
    QTemporaryDir dir;
    std::string file = QDir(dir.path()).filePath("icon.png").toStdString();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));

    // The capture starts before the constructor because the warning is printed while the label is
    // being built.
    testing::internal::CaptureStderr();
    GLabel label("text", file);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(hasPicture(label));
    EXPECT_EQ(label.getText(), "");
    EXPECT_EQ(label.getIcon(), file);
    EXPECT_EQ(err, "Warning: a GLabel cannot currently have both text and icon.\n");

    testing::internal::CaptureStderr();
    // With an empty text there is nothing for the picture to replace, so no warning may appear.
    GLabel pictureOnly("", QPixmap::fromImage(image));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(hasPicture(pictureOnly));
}

// The graphical text is made on demand. Setting a colour does not create it, but the first
// geometry setter does, and it takes over the caption, colour and font that the label already has.
TEST(GLabelTest, GeometrySettersMakeOneGraphicalTextThatFollows) {
    GLabel label("caption");
    label.setColor("red");
    EXPECT_FALSE(label.hasGText());

    label.setX(10);
    label.setY(20);

    ASSERT_TRUE(label.hasGText());
    GText* text = label.getGText();
    EXPECT_EQ(text->getLocation(), GPoint(10, 20));
    EXPECT_EQ(text->getText(), "caption");
    EXPECT_EQ(text->getColor(), label.getColor());
    EXPECT_EQ(text->getFont(), label.getFont());

    label.setColor("blue");
    label.setText("renamed");
    label.setLocation(30, 40);
    // Comparing pointers shows that later setters update the same object instead of replacing it,
    // so a caller may keep the pointer while the label changes.
    EXPECT_EQ(label.getGText(), text);
    EXPECT_EQ(text->getColor(), "blue");
    EXPECT_EQ(text->getText(), "renamed");
    EXPECT_EQ(text->getLocation(), GPoint(30, 40));
    label.setVisible(false);
    EXPECT_FALSE(text->isVisible());
}

// The click fires on the press, not on the release. The first press gives one click, the
// double-click event gives a click followed by a doubleclick, and the right button gives nothing,
// which makes three entries with the doubleclick at index 2.
TEST(GLabelTest, ClicksAndDoubleClicksOfTheLeftButton) {
    ShownLabel shown;
    EventLog log;
    shown.label.setActionCommand("cmd");
    shown.label.setClickListener(log.listener());
    shown.label.setDoubleClickListener(log.listener());
    QWidget* widget = shown.label.getWidget();

    sendMouse(widget, QEvent::MouseButtonPress, 3, 4, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 3, 4, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, 3, 4, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, 3, 4, Qt::LeftButton, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonPress, 3, 4, Qt::RightButton, Qt::RightButton);

    EXPECT_EQ(log.names, (std::vector<std::string>{"click", "click", "doubleclick"}));
    EXPECT_TRUE(log.allOnGuiThread);
    EXPECT_EQ(log.events[0].getEventType(), ACTION_PERFORMED);
    EXPECT_EQ(log.events[0].getActionCommand(), "cmd");
    EXPECT_EQ(log.events[0].getX(), 3);
    EXPECT_EQ(log.events[0].getY(), 4);
    EXPECT_EQ(log.events[2].getEventType(), MOUSE_DOUBLE_CLICKED);
    EXPECT_EQ(log.events[2].getButton(), Qt::LeftButton);
}

// The widget pointer is saved before the label goes, because the test needs the widget to outlive
// its label. A press on it must then find no label to report to.
TEST(GLabelTest, ADestroyedLabelsWidgetFiresNothing) {
    GContainer container(GContainer::LAYOUT_FLOW_HORIZONTAL);
    auto label = std::make_unique<GLabel>("gone");
    label->setLocation(1, 1);
    container.add(label.get());
    int clicks = 0;
    label->setClickListener([&clicks] { clicks++; });
    QWidget* widget = label->getWidget();
    label.reset();

    sendMouse(widget, QEvent::MouseButtonPress, 1, 1, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
}

TEST(GLabelTest, WidgetDeletedByQtIsForgotten) {
    auto label = std::make_unique<GLabel>("inside");
    QWidget* widget = label->getWidget();
    // Plays the part of a Qt parent that deletes its children without telling the label. Both
    // getters must then answer null instead of a stale address.
    onGui([widget] { delete widget; });
    EXPECT_EQ(label->getWidget(), nullptr);
    EXPECT_EQ(label->getInternalWidget(), nullptr);
    label.reset(); // must not touch the deleted widget
}
