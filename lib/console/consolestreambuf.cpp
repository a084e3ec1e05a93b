#include "console/consolestreambuf.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <unistd.h>
#include <utility>

#include "console/consolelineeditor.h"
#include "console/consolewindow.h"
#include "graphics/gthread.h"
#include "graphics/qtgui.h"
#include "io/platform.h"
#include "system/signalstack.h"
#include "system/threadid.h"

namespace {

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of text without the bytes of an unfinished UTF-8 character at its end.
std::size_t completeUtf8Length(std::string_view text) {
    std::size_t size = text.size();
    std::size_t trailing = 0;
    while (trailing < 3 && trailing < size && isUtf8Continuation(text[size - 1 - trailing])) {
        trailing++;
    }
    if (trailing == size) {
        return size;
    }
    std::size_t lead = size - 1 - trailing;
    auto first = static_cast<unsigned char>(text[lead]);
    std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return trailing + 1 < needed ? lead : size;
}

std::atomic<std::uint64_t> nextSerial{1};

} // namespace

namespace tolvanelib {

// One thread's output to one buffer that is not handed over yet.
struct ConsoleStreambuf::ThreadOutput {
    // The writing thread's kernel id, which a crash report names.
    const int thread = static_cast<int>(kernelThreadId());
    std::mutex mutex;
    // The unfinished line; while a hand-over runs, also what comes meanwhile.
    std::string text;
    // What the running hand-over delivers, kept for its memory.
    std::string outgoing;
    // Bytes of the current line already handed over.
    std::size_t shownLineLength = 0;
    // Set while a call hands this output over. A write that comes meanwhile
    // (the thread's own, from inside the append, or the thread's while
    // another flushes it) leaves its text to that call, which keeps the order.
    bool handingOver = false;
};

// The line a thread reads from one buffer, with its newline; only that thread
// touches it. It stays once read, so that unget still finds its characters.
struct ConsoleStreambuf::ThreadInput {
    std::string line;
    std::size_t offset = 0;
};

// A thread's own part of one buffer, under the buffer's serial number: its
// output, which the buffer's list shares, made at its first write, and its input.
struct ConsoleStreambuf::ThreadPart {
    std::uint64_t serial;
    std::shared_ptr<ThreadOutput> output;
    ThreadInput input;
};

namespace {

// Marks an output as being handed over for as long as the scope lasts, and
// leaves it locked, however the scope ends.
class HandingOver {
public:
    HandingOver(bool& flag, std::unique_lock<std::mutex>& lock) : _flag(flag), _lock(lock) {
        _flag = true;
    }
    ~HandingOver() {
        if (!_lock.owns_lock()) {
            _lock.lock();
        }
        _flag = false;
    }
    HandingOver(const HandingOver&) = delete;
    HandingOver& operator=(const HandingOver&) = delete;

private:
    bool& _flag;
    std::unique_lock<std::mutex>& _lock;
};

} // namespace

ConsoleStreambuf::ConsoleStreambuf()
    : _blockedReads(0), _sink(nullptr), _partner(nullptr), _serial(nextSerial++) {}

ConsoleStreambuf::ConsoleStreambuf(ConsoleSink& sink) : ConsoleStreambuf() {
    _sink = &sink;
}

ConsoleStreambuf::~ConsoleStreambuf() = default;

bool ConsoleStreambuf::isBlocked() {
    return _blockedReads > 0;
}

void ConsoleStreambuf::setPartner(ConsoleStreambuf* partner) {
    _partner = partner;
}

// A plain pointer, which a crash handler can read.
thread_local ConsoleStreambuf::ThreadPartList* ConsoleStreambuf::_threadParts = nullptr;

// The calling thread's list, freed when the thread ends. Its plain pointer
// stays readable after that, and a list made then, for the exit's last
// flushes on the main thread, lives on.
ConsoleStreambuf::ThreadPartList& ConsoleStreambuf::threadPartList() {
    thread_local bool owned = false;
    struct Owner {
        ~Owner() {
            delete _threadParts;
            _threadParts = nullptr;
        }
    };
    if (!_threadParts) {
        _threadParts = new ThreadPartList();
        if (!owned) {
            owned = true;
            thread_local Owner owner;
        }
    }
    return *_threadParts;
}

// Each thread finds its own part in a list of its own, without a lock.
ConsoleStreambuf::ThreadPart& ConsoleStreambuf::partOfThisThread() {
    if (ThreadPart* part = findPartOfThisThread()) {
        return *part;
    }
    return threadPartList().emplace_back(ThreadPart{_serial, nullptr, {}});
}

// Makes nothing: a crash handler calls it too.
ConsoleStreambuf::ThreadPart* ConsoleStreambuf::findPartOfThisThread() {
    if (!_threadParts) {
        return nullptr;
    }
    for (ThreadPart& part : *_threadParts) {
        if (part.serial == _serial) {
            return &part;
        }
    }
    return nullptr;
}

ConsoleStreambuf::ThreadOutput& ConsoleStreambuf::outputOfThisThread() {
    ThreadPart& part = partOfThisThread();
    if (!part.output) {
        part.output = std::make_shared<ThreadOutput>();
        addOutput(part.output);
    }
    return *part.output;
}

// The output of a thread that has ended and left nothing behind goes: only
// this list still holds it. One still locked was left so by a crash.
void ConsoleStreambuf::addOutput(const std::shared_ptr<ThreadOutput>& output) {
    std::lock_guard<CrashReleasedMutex> lock(_outputsMutex);
    auto ended = std::remove_if(_outputs.begin(), _outputs.end(), [](const auto& other) {
        if (other.use_count() > 1) {
            return false;
        }
        std::unique_lock<std::mutex> otherLock(other->mutex, std::try_to_lock);
        return otherLock.owns_lock() && other->text.empty() && !other->handingOver;
    });
    _outputs.erase(ended, _outputs.end());
    _outputs.push_back(output);
}

ConsoleStreambuf::int_type ConsoleStreambuf::overflow(int_type ch) {
    return overflow(ch, false);
}

int ConsoleStreambuf::overflow(int ch, bool isStderr) {
    if (ch == traits_type::eof()) {
        flushThisThread(isStderr);
        return 0;
    }
    char character = traits_type::to_char_type(ch);
    write(std::string_view(&character, 1), isStderr);
    return 1;
}

std::streamsize ConsoleStreambuf::xsputn(const char* text, std::streamsize count) {
    write(std::string_view(text, static_cast<std::size_t>(count)), false);
    return count;
}

int ConsoleStreambuf::sync() {
    flushThisThread(false);
    return 0;
}

int ConsoleStreambuf::sync(bool isStderr) {
    flushThisThread(isStderr);
    return 0;
}

void ConsoleStreambuf::myEndLineConsole(bool /*isStderr*/) {}

void ConsoleStreambuf::myPutConsole(const std::string& /*text*/, bool /*isStderr*/) {}

// A line goes out as soon as its newline is written. A run without a newline
// goes out in pieces: a long write is taken in a piece at a time, as a full
// put area would take it.
void ConsoleStreambuf::write(std::string_view text, bool isStderr) {
    // A thread about to run out of stack stops here, before it takes a lock or allocates.
    ensureStackHeadroom();
    ThreadOutput& output = outputOfThisThread();
    std::unique_lock<std::mutex> lock(output.mutex);
    if (output.handingOver) {
        output.text.append(text);
        return;
    }
    while (!text.empty()) {
        std::size_t lineEnd = text.find('\n');
        std::size_t piece = pieceLength(output.shownLineLength);
        std::size_t room = piece > output.text.size() ? piece - output.text.size() : 1;
        std::size_t taken =
            lineEnd != std::string_view::npos ? lineEnd + 1 : std::min(text.size(), room);
        output.text.append(text.substr(0, taken));
        text.remove_prefix(taken);
        if (lineEnd != std::string_view::npos || output.text.size() >= piece) {
            handOver(output, lock, false, isStderr, true);
        }
    }
}

// A flush that comes while this thread's output is being handed over (cerr's
// tie flushing cout inside an append on the GUI thread) leaves it to that call.
void ConsoleStreambuf::flushThisThread(bool isStderr) {
    ensureStackHeadroom();
    ThreadOutput& output = outputOfThisThread();
    std::unique_lock<std::mutex> lock(output.mutex);
    if (!output.handingOver) {
        handOver(output, lock, true, isStderr, true);
    }
}

// A thread in the middle of its own write or hand-over keeps its text: it may
// be stopped there for good (at the bridge by the program's end, or by a crash
// inside the buffer), and the caller, the GUI thread at the end, must not wait
// for it.
void ConsoleStreambuf::flushEveryThread() {
    for (const auto& output : outputsOfEveryThread()) {
        flushOtherThreadsOutput(output);
    }
}

// A crash that struck inside the thread's write or hand-over left the output locked or marked.
void ConsoleStreambuf::flushThreadAfterCrash(int thread) {
    for (const auto& output : outputsOfEveryThread()) {
        if (output->thread == thread) {
            flushOtherThreadsOutput(output);
        }
    }
}

// Only the text itself, with write(2): the process is about to end. The list of outputs is
// skipped where the calling thread was changing it; the calling thread's own text is then all
// that goes out.
void ConsoleStreambuf::writeUnfinishedOutputOfEveryThread(int file) {
    std::unique_lock<CrashReleasedMutex> lock(_outputsMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        ThreadPart* part = findPartOfThisThread();
        if (part && part->output) {
            writeUnfinishedOutput(*part->output, file);
        }
        return;
    }
    for (const auto& output : _outputs) {
        writeUnfinishedOutput(*output, file);
    }
}

// Unless its thread, or this one, was in the middle of writing it.
void ConsoleStreambuf::writeUnfinishedOutput(ThreadOutput& output, int file) {
    std::unique_lock<std::mutex> lock(output.mutex, std::try_to_lock);
    if (lock.owns_lock() && !output.handingOver) {
        platform::filelib_writeAll(file, output.text.data(), output.text.size());
    }
}

std::vector<std::shared_ptr<ConsoleStreambuf::ThreadOutput>>
ConsoleStreambuf::outputsOfEveryThread() {
    std::lock_guard<CrashReleasedMutex> lock(_outputsMutex);
    return _outputs;
}

void ConsoleStreambuf::flushOtherThreadsOutput(const std::shared_ptr<ThreadOutput>& output) {
    std::unique_lock<std::mutex> lock(output->mutex, std::try_to_lock);
    if (lock.owns_lock() && !output->handingOver) {
        handOver(*output, lock, true, false, false);
    }
}

// Called with the output locked and not being handed over. The lock is let go
// while the text goes out, which may wait for the GUI thread: the GUI thread,
// printing from a listener meanwhile, must never wait for it. Whatever its own
// thread writes meanwhile goes out too before the call returns. Another
// thread's output goes out as it stands, once: its thread, writing on, would
// keep the call going for ever; what it adds goes out with its next write or
// the next flush.
void ConsoleStreambuf::handOver(ThreadOutput& output, std::unique_lock<std::mutex>& lock,
                                bool flushing, bool isStderr, bool ownThread) {
    HandingOver handingOver(output.handingOver, lock);
    bool partnerFlushed = !ownThread || !_partner;
    while (takeReady(output, flushing)) {
        lock.unlock();
        if (!partnerFlushed) {
            _partner->flushThisThread(false);
            partnerFlushed = true;
        }
        deliver(output.outgoing, isStderr);
        lock.lock();
        if (!ownThread) {
            return;
        }
    }
}

// Moves what is ready to go into the outgoing text: every whole line, and of
// the unfinished rest, all of it for a flush, else a piece once it is long
// enough. A piece for a sink keeps back a character whose UTF-8 bytes are not
// all written yet.
bool ConsoleStreambuf::takeReady(ThreadOutput& output, bool flushing) {
    const std::string& text = output.text;
    std::size_t lastNewline = text.rfind('\n');
    std::size_t linesEnd = lastNewline == std::string::npos ? 0 : lastNewline + 1;
    std::size_t shown = linesEnd > 0 ? 0 : output.shownLineLength;
    std::string_view rest = std::string_view(text).substr(linesEnd);
    std::size_t restTaken = 0;
    if (flushing) {
        restTaken = rest.size();
    } else if (rest.size() >= pieceLength(shown)) {
        restTaken = _sink ? completeUtf8Length(rest) : rest.size();
    }
    std::size_t taken = linesEnd + restTaken;
    if (taken == 0) {
        return false;
    }
    output.outgoing.assign(text, 0, taken);
    output.text.erase(0, taken);
    output.shownLineLength = shown + restTaken;
    return true;
}

// Without a sink, every full buffer goes out. A sink gets the rest of a long
// line only once it is as long as the part already shown, so that the console
// lays the growing line out a logarithmic number of times.
std::size_t ConsoleStreambuf::pieceLength(std::size_t shownLineLength) const {
    if (!_sink) {
        return BUFFER_SIZE;
    }
    return std::max<std::size_t>(BUFFER_SIZE, shownLineLength);
}

// Each whole line goes to the sink in one call, an unfinished rest in one more.
void ConsoleStreambuf::deliver(std::string_view text, bool isStderr) {
    if (!_sink) {
        putPiecesAndLineEnds(text, isStderr);
        return;
    }
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        _sink->writeConsole(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// Each line's text, even an empty one, then its end; a rest without a newline at once.
void ConsoleStreambuf::putPiecesAndLineEnds(std::string_view text, bool isStderr) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        myPutConsole(std::string(text.substr(0, end)), isStderr);
        myEndLineConsole(isStderr);
        text.remove_prefix(end + 1);
    }
    if (!text.empty()) {
        myPutConsole(std::string(text), isStderr);
    }
}

ConsoleStreambuf::int_type ConsoleStreambuf::underflow() {
    return peekInput(partOfThisThread().input);
}

ConsoleStreambuf::int_type ConsoleStreambuf::uflow() {
    ThreadInput& input = partOfThisThread().input;
    int_type next = peekInput(input);
    if (!traits_type::eq_int_type(next, traits_type::eof())) {
        input.offset++;
    }
    return next;
}

// Only the calling thread's last character read goes back.
ConsoleStreambuf::int_type ConsoleStreambuf::pbackfail(int_type ch) {
    ThreadInput& input = partOfThisThread().input;
    if (input.offset == 0) {
        return traits_type::eof();
    }
    char previous = input.line[input.offset - 1];
    if (!traits_type::eq_int_type(ch, traits_type::eof()) &&
        traits_type::to_char_type(ch) != previous) {
        return traits_type::eof();
    }
    input.offset--;
    return traits_type::to_int_type(previous);
}

// The calling thread's next character, from a line of its own once it has read all of its last.
ConsoleStreambuf::int_type ConsoleStreambuf::peekInput(ThreadInput& input) {
    if (input.offset == input.line.size() && !takeLine(input)) {
        return traits_type::eof();
    }
    return traits_type::to_int_type(input.line[input.offset]);
}

bool ConsoleStreambuf::takeLine(ThreadInput& input) {
    if (_partner) {
        _partner->flushThisThread(false);
    }
    _blockedReads++;
    std::string line = myGetLineConsole();
    _blockedReads--;
    bool endOfInput = myTakeEndOfInputConsole();
    std::fflush(stdout);
    if (endOfInput) {
        return false;
    }
    input.line = std::move(line);
    input.line += '\n';
    input.offset = 0;
    return true;
}

namespace qtgui {

ConsoleStreambufQt::ConsoleStreambufQt(ConsoleSink& sink) : ConsoleStreambuf(sink) {}

ConsoleStreambufQt::~ConsoleStreambufQt() = default;

// The threads may never write again once the program ends.
int ConsoleStreambufQt::sync() {
    if (QtGui::exitHasBegun()) {
        flushEveryThread();
        return 0;
    }
    return ConsoleStreambuf::sync();
}

std::string ConsoleStreambufQt::myGetLineConsole() {
    return getLineConsoleQt();
}

bool ConsoleStreambufQt::myTakeEndOfInputConsole() {
    return takeEndOfInputConsoleQt();
}

void endLineConsoleQt(bool isStderr) {
    GConsoleWindow::instance()->println(isStderr);
}

// A read that the console's shutdown ended is where the program's thread
// gives the standard streams back. It first lets the GUI thread finish the
// event that shut the console down: closing may end the process, writing to
// the streams on its way out, and must not meet a hand-back halfway.
std::string getLineConsoleQt() {
    GConsoleWindow* console = GConsoleWindow::instance();
    std::string line = console->readLine();
    if (console->_shutdown && console->mayRestoreStreamsHere()) {
        GThread::runOnQtGuiThread([] {});
        console->restoreStreams();
    }
    return line;
}

void putConsoleQt(const std::string& text, bool isStderr) {
    GConsoleWindow::instance()->print(text, isStderr);
}

bool takeEndOfInputConsoleQt() {
    return GConsoleWindow::takeEndOfInput();
}

} // namespace qtgui
} // namespace tolvanelib
