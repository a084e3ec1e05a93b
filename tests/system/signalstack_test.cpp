/*
 * Checks that a SignalStack gives its thread an alternate signal stack while it lives, and that
 * isStackOverflow tells an overflow from other faults by the address alone. Each test body runs
 * through onNewThread, because a signal stack and the bounds of a stack belong to one thread. The
 * overflow test finds its own stack's low end and probes addresses below it and elsewhere.
 */
#include "system/signalstack.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

// A null new stack makes sigaltstack a pure query, so the setting stays as it is.
stack_t currentSignalStack() {
    stack_t stack = {};
    sigaltstack(nullptr, &stack);
    return stack;
}

// Stacks grow downwards on the usual platforms, so an overflow touches addresses just below this
// one.
std::uintptr_t stackLowEnd() {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    void* lowEnd = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &lowEnd, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<std::uintptr_t>(lowEnd);
}

bool isStackOverflow(std::uintptr_t address) {
    return tolvanelib::isStackOverflow(reinterpret_cast<const void*>(address));
}

// Runs the check on a fresh thread, whose signal stack nobody else touches.
template <typename Check>
void onNewThread(Check check) {
    std::thread thread([check] {
        stack_t original = currentSignalStack();
        check();
        // A check may leave its own buffer registered, and that buffer is freed when the check
        // returns.
        sigaltstack(&original, nullptr);
    });
    thread.join();
}

} // namespace

// The report is written on it; a stack that was there before (a sanitizer's) comes back.
TEST(SignalStack, GivesTheThreadARoomyStackAndPutsThePreviousBack) {
    onNewThread([] {
        std::vector<char> previousMemory(64 * 1024);
        stack_t previous = {};
        previous.ss_sp = previousMemory.data();
        previous.ss_size = previousMemory.size();
        ASSERT_EQ(sigaltstack(&previous, nullptr), 0);
        {
            // The inner scope ends this object before the next query, while previousMemory is
            // still alive.
            tolvanelib::SignalStack signalStack;
            stack_t during = currentSignalStack();
            EXPECT_EQ(during.ss_flags & SS_DISABLE, 0);
            EXPECT_NE(during.ss_sp, previous.ss_sp);
            EXPECT_GE(during.ss_size, 256u * 1024);
        }
        stack_t after = currentSignalStack();
        EXPECT_EQ(after.ss_sp, previous.ss_sp);
        EXPECT_EQ(after.ss_size, previous.ss_size);
    });
}

TEST(SignalStack, TellsAStackOverflowFromOtherFaults) {
    onNewThread([] {
        std::uintptr_t lowEnd = stackLowEnd();
        EXPECT_FALSE(isStackOverflow(lowEnd - 64)) << "unknown without a signal stack";
        tolvanelib::SignalStack signalStack;
        EXPECT_TRUE(isStackOverflow(lowEnd - 64)) << "the guard page";
        EXPECT_TRUE(isStackOverflow(lowEnd - 100 * 1024)) << "a large frame past the guard";
        int local = 0;
        auto onHeap = std::make_unique<int>(0);
        EXPECT_FALSE(isStackOverflow(reinterpret_cast<std::uintptr_t>(&local)));
        EXPECT_FALSE(isStackOverflow(reinterpret_cast<std::uintptr_t>(onHeap.get())));
        // 0 and 16 stand for a null pointer and a member at a small offset from one.
        EXPECT_FALSE(isStackOverflow(0));
        EXPECT_FALSE(isStackOverflow(16));
    });
}
