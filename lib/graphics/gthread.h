#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

// A thread handle. The GUI thread (the process's main thread, running the Qt
// event loop) and the student thread (running the program's studentMain) are
// its two distinguished instances; runOnQtGuiThread and runOnQtGuiThreadAsync
// carry work from any thread to the GUI thread.
class GThread {
public:
    virtual int getResult() const = 0;
    virtual bool isRunning() const = 0;
    virtual void join() = 0;
    virtual bool join(long ms) = 0;
    virtual std::string name() const = 0;
    virtual int priority() const = 0;
    virtual void setName(const std::string& name) = 0;
    virtual void setPriority(int priority) = 0;
    // Makes the calling thread (not necessarily this handle's) sleep.
    virtual void sleep(double ms) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Makes the calling thread yield.
    virtual void yield() = 0;
    virtual ~GThread();
    // Runs the stored function on the calling thread.
    virtual void run();

    static void ensureThatThisIsTheQtGuiThread(const std::string& memberName = "");
    static GThread* getCurrentThread();
    static GThread* getQtGuiThread();
    static GThread* getStudentThread();
    static bool iAmRunningOnTheQtGuiThread();
    static bool iAmRunningOnTheStudentThread();
    static bool qtGuiThreadExists();
    static void runInNewThread(std::function<void()> func, const std::string& threadName = "");
    static GThread* runInNewThreadAsync(std::function<void()> func,
                                        const std::string& threadName = "");
    static void runOnQtGuiThread(std::function<void()> func);
    static void runOnQtGuiThreadAsync(std::function<void()> func);
    static void setGuiThread();
    static void startStudentThread(std::function<int()> mainFunc);
    static bool studentThreadExists();
    static bool wait(GThread* thread, long ms = 0);

protected:
    GThread();

    std::function<void()> _func;
    std::function<int()> _funcWithReturn;
    bool _hasReturn = false;
    std::atomic<int> _result;
};

// A handle over a Qt thread: the GUI thread, a thread met by getCurrentThread,
// or a new QFunctionThread running a function.
class GThreadQt : public GThread {
public:
    explicit GThreadQt(QThread* qthread);
    GThreadQt(std::function<void()> func, const std::string& threadName = "");
    GThreadQt(std::function<int()> func, const std::string& threadName = "");
    ~GThreadQt() override;

    int getResult() const override;
    bool isRunning() const override;
    void join() override;
    bool join(long ms) override;
    std::string name() const override;
    int priority() const override;
    void setName(const std::string& name) override;
    void setPriority(int priority) override;
    void sleep(double ms) override;
    void start() override;
    void stop() override;
    void yield() override;
    void run() override;

    QThread* getQThread() const;

private:
    void adoptFunctionThread(const std::string& threadName);
    void takeOverFinishedWork() const;

    QThread* _qThread = nullptr;
    bool _ownsQThread = false;
};

// A handle over a standard thread; the student thread is one.
class GThreadStd : public GThread {
public:
    GThreadStd(std::function<void()> func, const std::string& threadName = "");
    GThreadStd(std::function<int()> func, const std::string& threadName = "");
    ~GThreadStd() override;

    int getResult() const override;
    bool isRunning() const override;
    void join() override;
    bool join(long ms) override;
    std::string name() const override;
    int priority() const override;
    void setName(const std::string& name) override;
    void setPriority(int priority) override;
    void sleep(double ms) override;
    void start() override;
    void stop() override;
    void yield() override;
    void run() override;

    // The identity of the thread running run(), or a default id before that.
    std::thread::id getNativeId() const;

private:
    std::thread* _stdThread = nullptr;
    std::string _name;
    std::atomic<bool> _running;
    std::atomic<std::thread::id> _nativeId;
};

// A Qt thread that runs a function and keeps its int result.
class QFunctionThread : public QThread {
public:
    explicit QFunctionThread(std::function<void()> func);
    explicit QFunctionThread(std::function<int()> func);

    int returnValue() const;
    // Whether the function has returned; set as the thread's last act.
    bool hasReturned() const;

protected:
    void run() override;

private:
    std::function<void()> _func;
    std::function<int()> _funcWithReturn;
    bool _hasReturn;
    std::atomic<int> _returnValue;
    std::atomic<bool> _returned;
};

// Sets the calling thread's name in the operating system (cut to what it keeps).
void native_set_thread_name(const char* name);

// Ends the calling thread.
[[noreturn]] void native_thread_exit();

// Puts the calling thread to sleep for good, for a thread that can be neither
// unwound nor ended (a crash) or that must stop while the process exits.
[[noreturn]] void native_thread_park();

namespace tolvanelib {

// Work on the GUI thread that is finished once for a run of pieces instead of
// once for each: the console takes its output in a line at a time, and lays
// it out and scrolls to it once for a flood of lines. A piece must not run an
// event loop.
class QtGuiBatch {
public:
    virtual ~QtGuiBatch() = default;
    virtual void finish() = 0;
};

// Runs piece on the GUI thread and waits for it, as GThread::runOnQtGuiThread
// does. A piece that starts a run is finished before this returns; the pieces
// of the same batch that come next (the GUI thread waits a moment for each)
// share one finish, which follows before the GUI thread runs any other
// function or handles any event. On the GUI thread itself the finish follows
// the piece at once.
void runOnQtGuiThreadInBatch(QtGuiBatch& batch, std::function<void()> piece);

// Reads Qt state on the GUI thread, which owns it, and hands the value back.
template <typename Read>
auto readOnQtGuiThread(Read read) -> decltype(read()) {
    decltype(read()) result{};
    GThread::runOnQtGuiThread([&result, &read] { result = read(); });
    return result;
}

} // namespace tolvanelib
