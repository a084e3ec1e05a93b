/*
 * Tests how a compound keeps its list of members and how changes to them reach the screen. The
 * plain tests use no widget and check stacking order, parent links, bounds and drawing into an
 * image. The fixture attaches a widget that counts its paints: a test changes shapes on its own
 * thread, pauses until the GUI thread has caught up, and compares the count with the one taken
 * before, since showing the widget causes paints of its own.
 */
#include "graphics/gcompound.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "collections/errormessage.h"
#include "graphics/gshapes.h"
#include "graphics/gthread.h"
#include "graphics/rendering.h"

namespace {

// Sleeps as pause does: every change made before is painted when it returns.
void pauseHere() {
    GThread::getCurrentThread()->sleep(0);
}

bool waitHereUntil(const std::function<bool()>& condition) {
    // Gives up after ten seconds, so a paint that never comes fails the test instead of hanging
    // it. Must not be called on the GUI thread, which would then be kept from doing the painting
    // that is waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records every paint it receives: how many, on which thread, which area.
class PaintRecorder : public QWidget {
public:
    std::atomic<int> paints{0};
    std::atomic<bool> paintedOffGuiThread{false};
    // Not atomic like the two fields above, so tests read it through the fixture's lastRegion(),
    // which fetches it on the GUI thread that writes it.
    QRect lastRegion;

protected:
    void paintEvent(QPaintEvent* event) override {
        paints++;
        if (QThread::currentThread() != thread()) {
            paintedOffGuiThread = true;
        }
        lastRegion = event->rect();
    }
};

class GCompoundRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        PaintRecorder* window = nullptr;
        // Qt widgets have to be created on the GUI thread. The call returns only after the lambda
        // has run, which is why capturing a local by reference works and window is set on the next
        // line.
        GThread::runOnQtGuiThread([&window] { window = host(); });
        ASSERT_TRUE(waitHereUntil([window] { return window->paints > 0; }));
        GThread::runOnQtGuiThread([this] {
            recorder = new PaintRecorder;
            recorder->setParent(host());
            recorder->resize(200, 200);
            recorder->show();
        });
        compound.setWidget(recorder);
        // The first paints after show come on their own; count from after them, and after the
        // window's own paints that its show still has queued.
        ASSERT_TRUE(waitHereUntil([this] { return recorder->paints > 0; }));
        // Works off the events still queued on the GUI thread, so that no late paint from the
        // setup is counted in a test.
        GThread::runOnQtGuiThread([] { QCoreApplication::processEvents(); });
    }

    void TearDown() override {
        // The compound lets go of the widget before it is deleted, so it is not left with a
        // pointer to a dead one. A test may already have deleted the recorder and set it to null;
        // deleting null does nothing.
        compound.setWidget(nullptr);
        GThread::runOnQtGuiThread([this] { delete recorder; });
    }

    // One shown window for the whole suite: closing the last window would end the event loop.
    static PaintRecorder* host() {
        // Built on the first call and kept for the rest of the run. Both callers in SetUp are
        // inside runOnQtGuiThread, so the widget is made on the right thread.
        static PaintRecorder* window = [] {
            PaintRecorder* created = new PaintRecorder;
            created->resize(200, 200);
            created->show();
            return created;
        }();
        return window;
    }

    QRect lastRegion() {
        QRect region;
        GThread::runOnQtGuiThread([&] { region = recorder->lastRegion; });
        return region;
    }

    PaintRecorder* recorder = nullptr;
    GCompound compound;
};

} // namespace

TEST(GCompoundTest, AddsEachObjectOnce) {
    GCompound compound;
    GRect rect(0, 0, 5, 5);
    compound.add(rect);
    // A second add of the same object does not list it twice, but it still moves it to the given
    // location.
    compound.add(&rect, 10, 20);
    EXPECT_EQ(compound.getElementCount(), 1);
    EXPECT_EQ(rect.getLocation().x, 10);
    EXPECT_EQ(rect.getLocation().y, 20);
    EXPECT_EQ(rect.getParent(), &compound);
    EXPECT_FALSE(compound.isEmpty());
    compound.remove(rect);
    EXPECT_TRUE(compound.isEmpty());
    EXPECT_EQ(rect.getParent(), nullptr);
}

TEST(GCompoundTest, NullArgumentsRaiseCatchableErrors) {
    GCompound compound;
    EXPECT_EQ(messageOf([&] { compound.add(nullptr); }), "GCompound::add:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.add(nullptr, 1, 2); }),
              "GCompound::add:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.remove(nullptr); }),
              "GCompound::remove:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.sendToFront(nullptr); }),
              "GCompound::sendToFront:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.sendToBack(nullptr); }),
              "GCompound::sendToBack:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.sendForward(nullptr); }),
              "GCompound::sendForward:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.sendBackward(nullptr); }),
              "GCompound::sendBackward:  value must be non-null");
    EXPECT_EQ(messageOf([&] { compound.getElement(0); }).rfind("Vector::get: index of 0", 0), 0u);
}

TEST(GCompoundTest, ElementAtFindsTheBackmostMember) {
    GCompound compound;
    GRect back(0, 0, 20, 20);
    GOval front(10, 10, 20, 20);
    compound.add(back);
    compound.add(front);
    // (15, 15) lies in both shapes: it is inside the rectangle, and for the oval centered at (20,
    // 20) with radius 10 it gives 0.25 + 0.25 = 0.5, below 1. The search starts at the back, so
    // the rectangle, added first, is found.
    EXPECT_EQ(compound.getElementAt(15, 15), &back);
    EXPECT_EQ(compound.getElementAt(25, 25), &front);
    EXPECT_EQ(compound.getElementAt(50, 50), nullptr);
    front.setVisible(false);
    // Hiding a member does not take it out of contains: this point lies in the hidden oval alone.
    EXPECT_TRUE(compound.contains(25, 25));
    EXPECT_FALSE(compound.contains(50, 50));
}

TEST(GCompoundTest, StackingOperations) {
    GCompound compound;
    GRect a(0, 0, 1, 1), b(0, 0, 1, 1), c(0, 0, 1, 1);
    compound.add(a);
    compound.add(b);
    compound.add(c);
    // Spells the stacking from back to front, as index 0 is the backmost member. Each step below
    // starts from the order that the one before it left.
    auto order = [&] {
        std::string text;
        for (int i = 0; i < compound.getElementCount(); i++) {
            GObject* gobj = compound.getElement(i);
            text += gobj == &a ? "a" : gobj == &b ? "b" : "c";
        }
        return text;
    };
    a.sendForward();
    EXPECT_EQ(order(), "bac");
    a.sendToFront();
    EXPECT_EQ(order(), "bca");
    a.sendToBack();
    EXPECT_EQ(order(), "abc");
    c.sendBackward();
    EXPECT_EQ(order(), "acb");
    // a is already at the back and b at the front, so the order must stay as it is.
    compound.sendToBack(&a);
    compound.sendToFront(&b);
    EXPECT_EQ(order(), "acb");
    GRect stranger(0, 0, 1, 1);
    compound.sendToFront(&stranger);
    EXPECT_EQ(order(), "acb");
}

TEST(GCompoundTest, BoundsAndTextForm) {
    GCompound compound;
    // Without members the width is hugely negative rather than 0, so the bounds of an empty
    // compound cannot be used as an ordinary rectangle.
    EXPECT_EQ(compound.getBounds().width, -2e20);
    GRect rect(10, 10, 20, 20);
    GOval oval(50, 0, 10, 10);
    compound.add(rect);
    compound.add(oval);
    // The members span x from 10 to 60 and y from 0 to 30, which gives 50 by 30. The compound's
    // own location then shifts this by (5, 5).
    EXPECT_EQ(compound.getBounds(), GRectangle(10, 0, 50, 30));
    compound.setLocation(5, 5);
    EXPECT_EQ(compound.getBounds(), GRectangle(15, 5, 50, 30));
    EXPECT_EQ(compound.toString(), "GCompound(...)");
    EXPECT_EQ(compound.getType(), "GCompound");
}

TEST(GCompoundTest, RemoveAllClearsEveryParent) {
    GCompound compound;
    GRect a(0, 0, 1, 1), b(0, 0, 1, 1);
    compound.add(a);
    compound.add(b);
    compound.clear();
    EXPECT_EQ(compound.getElementCount(), 0);
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(b.getParent(), nullptr);
}

TEST(GCompoundTest, DrawsVisibleMembersBackToFront) {
    GCompound compound;
    GRect back(10, 10, 40, 40);
    back.setFillColor("red");
    GRect front(30, 30, 40, 40);
    front.setFillColor("blue");
    GRect hidden(0, 0, 100, 100);
    hidden.setFillColor("green");
    hidden.setVisible(false);
    compound.add(back);
    compound.add(front);
    compound.add(hidden);
    QImage image = renderToImage(compound);
    // (20, 20) lies in back alone and (40, 40) in back and front, where the later one is on top.
    // (80, 20) lies only in the hidden rectangle, so it keeps the white background.
    EXPECT_EQ(pixelAt(image, 20, 20), QColor(Qt::red));
    EXPECT_EQ(pixelAt(image, 40, 40), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(image, 80, 20), QColor(Qt::white));
    back.sendToFront();
    EXPECT_EQ(pixelAt(renderToImage(compound), 40, 40), QColor(Qt::red));
}

// A freed object is never reached again: it leaves every compound that lists it.
TEST(GCompoundTest, DestroyedMemberLeavesItsCompounds) {
    GCompound first;
    GCompound second;
    auto rect = std::make_unique<GRect>(0, 0, 10, 10);
    first.add(rect.get());
    second.add(rect.get());
    rect.reset();
    EXPECT_EQ(first.getElementCount(), 0);
    EXPECT_EQ(second.getElementCount(), 0);
    // Drawing goes through the member list and would reach the freed rectangle if it were still
    // there.
    renderToImage(first);
}

TEST(GCompoundTest, DestroyedCompoundLetsGoOfItsMembers) {
    GRect rect(0, 0, 10, 10);
    auto outer = std::make_unique<GCompound>();
    auto inner = std::make_unique<GCompound>();
    inner->add(rect);
    outer->add(inner.get());
    inner.reset();
    EXPECT_EQ(rect.getParent(), nullptr);
    EXPECT_EQ(outer->getElementCount(), 0);
    outer.reset();
    // A move may notify the parent, so this would touch a destroyed compound if the link had not
    // been cleared.
    rect.setLocation(5, 5);
}

// A change only marks the widget; by the end of a sleep (as pause does) it is painted, once,
// on the GUI thread, in the member's region.
TEST_F(GCompoundRepaintTest, AddIsPaintedInItsRegionByTheNextPause) {
    GRect rect(10, 20, 30, 40);
    rect.setLineWidth(3);
    const int before = recorder->paints;
    compound.add(rect);
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
    EXPECT_FALSE(recorder->paintedOffGuiThread);
    // Half the line width of 3 is 1.5, which rounds up to a margin of 2 on each side: 10 - 2 = 8,
    // 20 - 2 = 18, 30 + 4 = 34, 40 + 4 = 44.
    EXPECT_EQ(lastRegion(), QRect(8, 18, 34, 44));
}

// With the GUI thread busy, changes still return at once; they gather into one paint.
TEST_F(GCompoundRepaintTest, ChangesNeverWaitForTheGuiThreadAndGatherIntoOnePaint) {
    GRect rect(10, 20, 30, 40);
    compound.add(rect);
    pauseHere();
    const int before = recorder->paints;
    std::promise<void> release;
    std::shared_future<void> released(release.get_future());
    // Keeps the GUI thread busy until release is set. Between here and set_value the test must
    // make no call that waits for that thread, or the two would wait for each other. The shared
    // future is captured by copy, so the lambda has its own handle to it.
    GThread::runOnQtGuiThreadAsync([released] { released.wait(); });
    rect.setColor("red");
    for (int i = 0; i < 20; i++) {
        rect.move(1, 1);
    }
    rect.rotate(10);
    EXPECT_EQ(recorder->paints, before);
    release.set_value();
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
    // The gathered paint covers the whole widget, not just the rectangle's own region.
    EXPECT_EQ(lastRegion(), QRect(0, 0, 200, 200));
}

TEST_F(GCompoundRepaintTest, ExplicitRepaintReturnsOncePainted) {
    const int before = recorder->paints;
    compound.repaint();
    EXPECT_EQ(recorder->paints, before + 1);
    compound.repaintRegion(1, 2, 3, 4);
    EXPECT_EQ(recorder->paints, before + 2);
    EXPECT_EQ(lastRegion(), QRect(1, 2, 3, 4));
}

TEST_F(GCompoundRepaintTest, StackingRepaintsOnlyWhenSomethingMoves) {
    GRect a(0, 0, 1, 1), b(0, 0, 1, 1);
    compound.add(a);
    compound.add(b);
    pauseHere();
    const int before = recorder->paints;
    b.sendToFront();
    a.sendToBack();
    pauseHere();
    EXPECT_EQ(recorder->paints, before);
    a.sendToFront();
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
}

// Changes made while automatic repaint was on are painted as it goes off; later ones wait
// for repaint().
TEST_F(GCompoundRepaintTest, WithAutomaticRepaintOffNothingIsPaintedUntilRepaint) {
    GRect a(0, 0, 1, 1), b(0, 0, 1, 1);
    const int before = recorder->paints;
    compound.removeAll();
    compound.add(a);
    compound.setAutoRepaint(false);
    // Checked without a pause, because switching automatic repaint off has to paint the pending
    // changes before it returns.
    EXPECT_EQ(recorder->paints, before + 1);
    compound.add(b);
    a.move(5, 5);
    compound.removeAll();
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
    compound.repaint();
    EXPECT_EQ(recorder->paints, before + 2);
    compound.setAutoRepaint(true);
    compound.add(a);
    compound.removeAll();
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 3);
}

TEST_F(GCompoundRepaintTest, NestedCompoundRepaintsThroughTheTopOne) {
    GCompound inner;
    compound.add(inner);
    GRect rect(0, 0, 10, 10);
    pauseHere();
    const int before = recorder->paints;
    // The inner compound has no widget set on it, so its changes have to travel up to the outer
    // one, where the three of them gather into a single paint.
    inner.add(rect);
    rect.setFillColor("blue");
    inner.move(1, 1);
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
    EXPECT_EQ(lastRegion(), QRect(0, 0, 200, 200));
}

TEST_F(GCompoundRepaintTest, DestroyedMemberRepaintsAndDestroyedWidgetIsSkipped) {
    auto rect = std::make_unique<GRect>(0, 0, 10, 10);
    compound.add(rect.get());
    pauseHere();
    const int before = recorder->paints;
    rect.reset();
    pauseHere();
    EXPECT_EQ(recorder->paints, before + 1);
    GRect other(0, 0, 1, 1);
    compound.add(other);
    // Deletes the widget without telling the compound, which must notice by itself: getWidget then
    // returns null and later changes paint nothing. recorder is set to null so that TearDown does
    // not delete it again.
    GThread::runOnQtGuiThread([this] {
        delete recorder;
        recorder = nullptr;
    });
    EXPECT_EQ(compound.getWidget(), nullptr);
    other.move(1, 1);
    compound.remove(other);
    pauseHere();
}
