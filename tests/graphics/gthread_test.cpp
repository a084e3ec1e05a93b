/*
 * Exercises the hand-over of functions to the Qt GUI thread, the handles that identify threads,
 * and the Qt and std thread classes with their joins, waits and priorities. The tests expect to
 * run on the student thread while a separate GUI thread serves the queue. Asynchronous calls are
 * therefore followed by a synchronous one, which returns only after the earlier ones have run and
 * so makes it possible to read what they logged. Threads that must still be running at a given
 * moment use a body that loops until the test releases it.
 */
#include "graphics/gthread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "collections/errormessage.h"
#include "graphics/geventqueue.h"

using ::testing::HasSubstr;

namespace {

// Polls a condition with a generous limit, so a slow machine waits longer
// instead of failing.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock cannot jump when the system time is changed, so the limit stays 30 seconds
    // of real waiting.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string osThreadName() {
    // Linux allows 15 characters plus the terminating null in a thread name, so 32 bytes are
    // enough.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// A thread that runs until released.
class HeldThread {
public:
    // The returned function keeps a pointer to this object, so the object must outlive the thread
    // that runs it. The 17 lets tests check that the result comes through.
    std::function<int()> body() {
        return [this] {
            while (!_released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return 17;
        };
    }

    void release() { _released = true; }

private:
    // Atomic because the test thread sets it while the held thread polls it.
    std::atomic<bool> _released{false};
};

} // namespace

TEST(GThreadBridgeTest, GuiThreadCallRunsDirectlyWithoutSignal) {
    // Everything here runs on the GUI thread, where both kinds of call must run the function
    // before returning and must not go through the queue's signal.
    GThread::runOnQtGuiThread([] {
        int emitted = 0;
        // Destroying the context ends the connection. It is declared after the counter and so
        // destroyed before it, which keeps the lambda from using a dead reference.
        QObject context;
        QObject::connect(
            GEventQueue::instance(), &GEventQueue::eventReady, &context, [&emitted] { emitted++; },
            Qt::DirectConnection);
        bool ran = false;
        GThread::runOnQtGuiThread([&ran] { ran = true; });
        EXPECT_TRUE(ran);
        bool ranAsync = false;
        GThread::runOnQtGuiThreadAsync([&ranAsync] { ranAsync = true; });
        EXPECT_TRUE(ranAsync);
        EXPECT_EQ(emitted, 0);
    });
}

TEST(GThreadBridgeTest, QueuedFunctionsRunInOrderOnTheGuiThread) {
    std::vector<std::string> log;
    std::mutex logMutex;
    auto append = [&](const std::string& entry) {
        // The entry is captured by value because the function runs after append has returned and
        // its parameter is gone. The log and the mutex outlive the call and are held by reference.
        return [&, entry] {
            EXPECT_TRUE(GThread::iAmRunningOnTheQtGuiThread());
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(entry);
        };
    };
    GThread::runOnQtGuiThreadAsync(append("first"));
    GThread::runOnQtGuiThreadAsync(append("second"));
    // The synchronous call is the barrier: once it returns, "first" and "second" have run too, and
    // no queued function still refers to the locals.
    GThread::runOnQtGuiThread(append("third"));
    std::lock_guard<std::mutex> lock(logMutex);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

// A queued function that runs a nested event loop (as a modal dialog does)
// must not run again, and the functions queued after it must each run once.
TEST(GThreadBridgeTest, NestedEventLoopRunsEachFunctionOnce) {
    // No mutex is needed: the entries are pushed on the GUI thread, and the test thread reads them
    // only after the last synchronous call.
    std::vector<std::string> log;
    QEventLoop* nestedLoop = nullptr;
    std::atomic<bool> dialogOpen{false};
    std::atomic<bool> dialogClosed{false};
    GThread::runOnQtGuiThreadAsync([&] {
        log.push_back("dialog opens");
        QEventLoop loop;
        nestedLoop = &loop;
        // Set after nestedLoop, so a test thread that sees the flag also finds the pointer filled
        // in.
        dialogOpen = true;
        // Blocks this function but keeps handling GUI events, so functions queued from now on run
        // inside it.
        loop.exec();
        log.push_back("dialog closes");
        dialogClosed = true;
    });
    ASSERT_TRUE(eventually([&] { return dialogOpen.load(); }));
    GThread::runOnQtGuiThreadAsync([&] { log.push_back("inside dialog"); });
    GThread::runOnQtGuiThread([&] {
        log.push_back("closing dialog");
        // Only asks the loop to end. exec() returns after this function has finished, which puts
        // "dialog closes" last in the log.
        nestedLoop->quit();
    });
    ASSERT_TRUE(eventually([&] { return dialogClosed.load(); }));
    // Lets the GUI thread get past anything still queued, so a function that wrongly ran a second
    // time would show up in the log.
    GThread::runOnQtGuiThread([] {});
    EXPECT_EQ(log, (std::vector<std::string>{"dialog opens", "inside dialog", "closing dialog",
                                             "dialog closes"}));
}

// Logs on the GUI thread what ran: each piece by its number, then "finish"
// once the pieces before it are finished.
class LoggingBatch : public tolvanelib::QtGuiBatch {
public:
    void finish() override {
        // A call with nothing to finish leaves no entry and changes nothing.
        if (unfinished) {
            log.push_back("finish");
        }
        unfinished = false;
    }

    std::function<void()> piece(int number) {
        return [this, number] {
            log.push_back(std::to_string(number));
            unfinished = true;
        };
    }

    std::function<void()> other(const std::string& name) {
        // The flag is read when the function runs, not when it is made. An entry with the suffix
        // matches no expected name, so running between a piece and its finish fails the
        // comparison.
        return [this, name] { log.push_back(name + (unfinished ? " meets unfinished" : "")); };
    }

    std::vector<std::string> log;
    bool unfinished = false;
};

// However many pieces share a finish, each runs once and in order, and
// nothing else runs while one waits for its finish: neither a function queued
// between two pieces nor one queued after them. On the GUI thread itself the
// finish follows the piece at once.
TEST(GThreadBridgeTest, PiecesOfABatchAreFinishedBeforeAnythingElseRuns) {
    LoggingBatch batch;
    std::vector<std::string> pieces;
    const int count = 200;
    for (int i = 0; i < count; i++) {
        tolvanelib::runOnQtGuiThreadInBatch(batch, batch.piece(i));
        pieces.push_back(std::to_string(i));
        if (i == count / 2) {
            GThread::runOnQtGuiThreadAsync(batch.other("between"));
        }
    }
    GThread::runOnQtGuiThread(batch.other("after"));
    GThread::runOnQtGuiThread([&] {
        // Already on the GUI thread, so the piece is finished before this call returns and "here"
        // must not meet an unfinished batch.
        tolvanelib::runOnQtGuiThreadInBatch(batch, batch.piece(count));
        batch.other("here")();
    });

    std::vector<std::string> ran;
    // How many pieces share one finish depends on timing, so the finish entries are dropped and
    // only the order of the rest is compared.
    std::copy_if(batch.log.begin(), batch.log.end(), std::back_inserter(ran),
                 [](const std::string& entry) { return entry != "finish"; });
    // "between" was queued right after piece 100, which stands at index 100, so it belongs at
    // index 101, before piece 101.
    pieces.insert(pieces.begin() + count / 2 + 1, "between");
    pieces.push_back("after");
    pieces.push_back(std::to_string(count));
    pieces.push_back("here");
    EXPECT_EQ(ran, pieces);
}

// Threads that hand pieces of their own batches over at once, with plain
// synchronous calls between them, each get every call back and see them run
// in their order: whether a caller polls or sleeps, no wake-up is lost, and
// a plain call never meets an unfinished batch.
TEST(GThreadBridgeTest, HandOversFromSeveralThreadsAllComeBackInOrder) {
    const int writerCount = 4;
    const int piecesEach = 500;
    const int callEvery = 50;
    // Built at its final size and never grown, because the writer threads hold references to its
    // elements.
    std::vector<LoggingBatch> batches(writerCount);
    std::vector<std::thread> writers;
    for (LoggingBatch& batch : batches) {
        writers.emplace_back([&batch] {
            for (int i = 0; i < piecesEach; i++) {
                tolvanelib::runOnQtGuiThreadInBatch(batch, batch.piece(i));
                // True for i = 0, 50, ..., 450, so each writer mixes 10 plain calls with its 500
                // pieces.
                if (i % callEvery == 0) {
                    GThread::runOnQtGuiThread(batch.other("call"));
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // The last run's finish may still be due: a plain call comes after it.
    GThread::runOnQtGuiThread([] {});

    // Each batch has its own log, so the same list holds for every writer however the threads
    // interleave: "0", "call", "1", and so on.
    std::vector<std::string> expected;
    for (int i = 0; i < piecesEach; i++) {
        expected.push_back(std::to_string(i));
        if (i % callEvery == 0) {
            expected.push_back("call");
        }
    }
    for (const LoggingBatch& batch : batches) {
        std::vector<std::string> ran;
        std::copy_if(batch.log.begin(), batch.log.end(), std::back_inserter(ran),
                     [](const std::string& entry) { return entry != "finish"; });
        EXPECT_EQ(ran, expected);
    }
}

TEST(GThreadBridgeTest, FunctionQueueIsEmptyAfterSynchronousCall) {
    // When a synchronous call returns, its own entry must already have left the queue, not merely
    // have run.
    GThread::runOnQtGuiThread([] {});
    EXPECT_TRUE(GEventQueue::instance()->isEmpty());
}

TEST(GThreadRegistryTest, DistinguishedThreads) {
    ASSERT_TRUE(GThread::qtGuiThreadExists());
    ASSERT_TRUE(GThread::studentThreadExists());
    EXPECT_EQ(GThread::getQtGuiThread()->name(), "Qt GUI Thread");
    EXPECT_EQ(GThread::getStudentThread()->name(), "Student main()");
    EXPECT_TRUE(GThread::getStudentThread()->isRunning());
    EXPECT_EQ(GThread::getStudentThread()->priority(), 3);

    EXPECT_TRUE(GThread::iAmRunningOnTheStudentThread());
    EXPECT_FALSE(GThread::iAmRunningOnTheQtGuiThread());
    // The current-thread handle differs from the student handle even on the student thread. Code
    // that wants to know whether it is on that thread must ask iAmRunningOnTheStudentThread() and
    // not compare pointers.
    EXPECT_NE(GThread::getCurrentThread(), GThread::getStudentThread());
    GThread::runOnQtGuiThread([] {
        EXPECT_TRUE(GThread::iAmRunningOnTheQtGuiThread());
        EXPECT_FALSE(GThread::iAmRunningOnTheStudentThread());
        EXPECT_EQ(GThread::getCurrentThread(), GThread::getQtGuiThread());
    });
}

TEST(GThreadRegistryTest, OperatingSystemNamesFitLinux) {
    EXPECT_EQ(osThreadName(), "Student main()");
    std::string guiName;
    GThread::runOnQtGuiThread([&guiName] { guiName = osThreadName(); });
    // The system's name is cut to 15 characters and is separate from the handle's name, which
    // stays "Qt GUI Thread".
    EXPECT_EQ(guiName, "Qt GUI Event Lo");
    EXPECT_EQ(GThread::getQtGuiThread()->name(), "Qt GUI Thread");
}

TEST(GThreadRegistryTest, ForeignThreadGetsOneLastingHandle) {
    GThread* first = nullptr;
    GThread* second = nullptr;
    // Starts as true so that the final check passes only if the foreign thread really stored
    // false.
    bool onStudent = true;
    // A plain std::thread was not made by any GThread class, yet asking twice must give the same
    // handle. The pointers are only compared after the join, not followed.
    std::thread foreign([&] {
        first = GThread::getCurrentThread();
        second = GThread::getCurrentThread();
        onStudent = GThread::iAmRunningOnTheStudentThread();
    });
    foreign.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, GThread::getQtGuiThread());
    EXPECT_FALSE(onStudent);
}

TEST(GThreadRegistryTest, GuiThreadCheckNamesTheOperation) {
    EXPECT_EQ(messageOf([] { GThread::ensureThatThisIsTheQtGuiThread("GWindow::show"); }),
              "GWindow::show: Qt GUI system must be initialized from the application's main "
              "thread.");
    // With an empty operation name the leading "name: " is left out altogether.
    EXPECT_EQ(messageOf([] { GThread::ensureThatThisIsTheQtGuiThread(""); }),
              "Qt GUI system must be initialized from the application's main thread.");
    GThread::runOnQtGuiThread([] { GThread::ensureThatThisIsTheQtGuiThread("GWindow::show"); });
}

TEST(GThreadQtTest, RunsFunctionAndKeepsResult) {
    GThreadQt thread(std::function<int()>([] { return 42; }), "Worker");
    EXPECT_EQ(thread.name(), "Worker");
    // Before the function has run the result reads as 0. It holds the function's value after the
    // join.
    EXPECT_EQ(thread.getResult(), 0);
    thread.start();
    thread.join();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.getResult(), 42);
}

TEST(GThreadQtTest, PriorityMapping) {
    // Declared before the thread, so it is destroyed after it and the body's pointer stays valid.
    HeldThread held;
    GThreadQt thread(held.body(), "Held");
    thread.start();
    struct Case {
        int given;
        int expected;
    };
    // A number out of range falls back to 3 and is not moved to the nearest limit: both 9 and -1
    // give 3.
    for (Case c : {Case{5, 5}, Case{3, 3}, Case{9, 3}, Case{-1, 3}, Case{1, 1}}) {
        thread.setPriority(c.given);
        EXPECT_EQ(thread.priority(), c.expected) << "given " << c.given;
    }
    // A limit of 0 only asks whether the thread has ended, and the held body guarantees that it
    // has not.
    EXPECT_FALSE(thread.join(0));
    held.release();
    EXPECT_TRUE(thread.join(30000));
    EXPECT_EQ(thread.getResult(), 17);
}

TEST(GThreadQtTest, NewThreadHelpers) {
    std::atomic<bool> ran{false};
    std::string name;
    GThread::runInNewThread(
        [&] {
            ran = true;
            name = GThread::getCurrentThread()->name();
        },
        "Sync Helper");
    // runInNewThread() returns after the function has ended, so the locals it captured can be read
    // at once.
    EXPECT_TRUE(ran);
    EXPECT_EQ(name, "Sync Helper");

    HeldThread held;
    // The body's 17 is dropped here, since the function given returns nothing. This call comes
    // back while the thread still runs, so the test has to release, join and finally delete the
    // handle itself.
    GThread* async = GThread::runInNewThreadAsync([&held] { held.body()(); }, "Compare Output");
    EXPECT_TRUE(async->isRunning());
    EXPECT_EQ(async->name(), "Compare Output");
    held.release();
    async->join();
    EXPECT_FALSE(async->isRunning());
    delete async;
}

TEST(GThreadStdTest, JoinWithLimitAndResult) {
    HeldThread held;
    GThreadStd thread(held.body(), "Std Worker");
    EXPECT_FALSE(thread.isRunning());
    thread.start();
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.join(0));
    EXPECT_FALSE(thread.join(120));
    thread.setPriority(6);
    EXPECT_EQ(thread.priority(), 3);
    held.release();
    thread.join();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.getResult(), 17);
    // Joining again after the thread has ended is allowed and reports success at once.
    EXPECT_TRUE(thread.join(0));
}

TEST(GThreadStdTest, NameBeforeStartNamesTheThread) {
    std::string osName;
    GThreadStd thread(std::function<void()>([&osName] { osName = osThreadName(); }),
                      "A Rather Long Thread Name");
    thread.start();
    thread.join();
    // Only the system's copy of the name is shortened to 15 characters; name() keeps it whole.
    EXPECT_EQ(osName, "A Rather Long T");
    EXPECT_EQ(thread.name(), "A Rather Long Thread Name");
}

TEST(GThreadWaitTest, WaitsWithAndWithoutLimit) {
    HeldThread held;
    GThreadStd thread(held.body());
    thread.start();
    // The sense is the reverse of join(): true means the thread was still running when the limit
    // ran out.
    EXPECT_TRUE(GThread::wait(&thread, 25));
    held.release();
    // Here 0 means no limit, unlike in join(0), so the call stays until the released body ends and
    // then returns false.
    EXPECT_FALSE(GThread::wait(&thread, 0));
    EXPECT_FALSE(GThread::wait(nullptr, 5));
    thread.join();
}

TEST(GThreadWaitTest, ThreadCannotWaitForItself) {
    const std::string message = "GThread::wait: a thread cannot wait for itself";
    // The student thread is refused under both of its handles. With a limit of 0, a wait for
    // itself could never end.
    EXPECT_EQ(messageOf([] { GThread::wait(GThread::getStudentThread(), 0); }), message);
    EXPECT_EQ(messageOf([] { GThread::wait(GThread::getCurrentThread(), 10); }), message);
    std::string fromQtThread;
    GThread::runInNewThread([&fromQtThread] {
        fromQtThread = messageOf([] { GThread::wait(GThread::getCurrentThread(), 0); });
    });
    EXPECT_EQ(fromQtThread, message);
}

TEST(GThreadWaitTest, NegativeDelaysAreRefused) {
    // Neither thread is started: the refusal must depend on the argument alone.
    GThreadStd stdThread(std::function<void()>([] {}));
    GThreadQt qtThread(std::function<void()>([] {}));
    EXPECT_THAT(messageOf([&] { stdThread.sleep(-1); }), HasSubstr("GThread::sleep:  delay (ms)"));
    EXPECT_THAT(messageOf([&] { qtThread.sleep(-0.5); }), HasSubstr("GThread::sleep:  delay (ms)"));
    EXPECT_THAT(messageOf([&] { stdThread.join(-1); }), HasSubstr("GThread::join:  ms"));
    EXPECT_THAT(messageOf([&] { qtThread.join(-1); }), HasSubstr("GThread::join:  ms"));
}
