// Getters of interactors read Qt state on the GUI thread, which owns it: a
// getter asked while the GUI thread is in the middle of a change waits for
// the change to end instead of reading the widget halfway.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextCursor>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "graphics/gbrowserpane.h"
#include "graphics/gbutton.h"
#include "graphics/gcontainer.h"
#include "graphics/geventqueue.h"
#include "graphics/glabel.h"
#include "graphics/gtextfield.h"
#include "graphics/guitesting.h"

namespace {

struct GetterCase {
    std::string name;
    std::function<GInteractor*()> make;
    // Puts the widget in its first or its final state, on the GUI thread.
    std::function<void(QWidget*, bool)> change;
    std::function<std::string(GInteractor*)> read;
    std::string finalValue;
};

void PrintTo(const GetterCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs a change on the GUI thread that stops halfway until the getter's
// request reaches the queue (or ten seconds pass), then reads on this thread.
std::string readDuringChange(const GetterCase& c, GInteractor* interactor) {
    QWidget* widget = interactor->getWidget();
    std::promise<void> halfway;
    GThread::runOnQtGuiThreadAsync([&c, widget, &halfway] {
        c.change(widget, false);
        halfway.set_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (GEventQueue::instance()->isEmpty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        c.change(widget, true);
    });
    halfway.get_future().wait();
    const std::string value = c.read(interactor);
    onGui([] {});
    return value;
}

const GetterCase GETTER_CASES[] = {
    {"TextField", [] { return new GTextField("start"); },
     [](QWidget* widget, bool final) {
         static_cast<QLineEdit*>(widget)->setText(final ? "final" : "halfway");
     },
     [](GInteractor* interactor) { return static_cast<GTextField*>(interactor)->getText(); },
     "final"},
    {"Label", [] { return new GLabel("start"); },
     [](QWidget* widget, bool final) {
         static_cast<QLabel*>(widget)->setText(final ? "final" : "halfway");
     },
     [](GInteractor* interactor) { return static_cast<GLabel*>(interactor)->getText(); }, "final"},
    {"Button", [] { return new GButton("start"); },
     [](QWidget* widget, bool final) { widget->setEnabled(final); },
     [](GInteractor* interactor) { return std::string(interactor->isEnabled() ? "on" : "off"); },
     "on"},
    {"BrowserPaneSelection",
     [] {
         auto* pane = new GBrowserPane();
         pane->setText("abcdef");
         return pane;
     },
     [](QWidget* widget, bool final) {
         auto* browser = static_cast<QTextBrowser*>(widget);
         QTextCursor cursor(browser->document());
         cursor.setPosition(final ? 5 : 2, QTextCursor::KeepAnchor);
         browser->setTextCursor(cursor);
     },
     [](GInteractor* interactor) {
         return static_cast<GBrowserPane*>(interactor)->getSelectedText();
     },
     "abcde"},
    {"InteractorSize", [] { return new GLabel("start"); },
     [](QWidget* widget, bool final) { widget->resize(final ? 70 : 30, 20); },
     [](GInteractor* interactor) { return std::to_string(int(interactor->getWidth())); }, "70"},
    {"ContainerPadding", [] { return new GContainer(GContainer::LAYOUT_FLOW_HORIZONTAL); },
     [](QWidget* widget, bool final) { widget->setContentsMargins(final ? 9 : 1, 0, 0, 0); },
     [](GInteractor* interactor) {
         return std::to_string(int(static_cast<GContainer*>(interactor)->getPaddingLeft()));
     },
     "9"},
};

class InteractorGetterTest : public ::testing::TestWithParam<GetterCase> {};

} // namespace

TEST_P(InteractorGetterTest, WaitsForTheGuiThreadsChange) {
    const GetterCase& c = GetParam();
    std::unique_ptr<GInteractor> interactor(c.make());
    EXPECT_EQ(readDuringChange(c, interactor.get()), c.finalValue);
}

INSTANTIATE_TEST_SUITE_P(Getters, InteractorGetterTest, ::testing::ValuesIn(GETTER_CASES),
                         [](const ::testing::TestParamInfo<GetterCase>& getter) {
                             return getter.param.name;
                         });
