/*
 * Checks that a QSplitter made beforehand can be wrapped as an interactor and placed in a window
 * region.
 */
#include "graphics/ggenericinteractor.h"

#include <gtest/gtest.h>

#include <QSplitter>

#include "graphics/gwindow.h"
#include "windowtesting.h"

TEST(GGenericInteractorTest, WrapsAReadyMadeWidget) {
    GWindow window(false);
    QSplitter* splitter = nullptr;
    // Qt widgets must be created on the GUI thread.
    onGui([&] { splitter = new QSplitter(window.getWidget()); });
    GGenericInteractor<QSplitter> wrapper(splitter);
    std::string type = wrapper.getType();
    // Compilers spell type names differently, so only the prefix, the class name and the closing
    // bracket are checked.
    EXPECT_EQ(type.rfind("GGenericInteractor<", 0), 0u) << type;
    EXPECT_NE(type.find("QSplitter"), std::string::npos) << type;
    EXPECT_EQ(type.back(), '>');
    EXPECT_EQ(wrapper.getWidget(), splitter);
    ASSERT_NE(wrapper.getInternalWidget(), nullptr);
    EXPECT_FALSE(wrapper.getInternalWidget()->hasPreferredSize());

    window.addToRegion(&wrapper, GWindow::REGION_SOUTH);
    bool inWindow = false;
    onGui([&] { inWindow = window.getWidget()->isAncestorOf(splitter); });
    EXPECT_TRUE(inWindow);
}
