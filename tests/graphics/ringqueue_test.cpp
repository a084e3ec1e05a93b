#include "graphics/ringqueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

using tolvanelib::RingQueue;

namespace {

// Elements that own memory, so that a slot left holding a moved-from value, or a value freed
// twice, shows under the sanitizers.
using Element = std::unique_ptr<int>;

void push(RingQueue<Element>& queue, std::mutex& mutex, int value) {
    std::vector<Element> spare;
    std::unique_lock<std::mutex> lock(mutex);
    queue.makeRoom(lock, spare);
    queue.push(std::make_unique<int>(value));
}

int pop(RingQueue<Element>& queue, std::vector<Element>& spare) {
    Element taken;
    queue.popInto(taken, spare);
    return *taken;
}

// The queue wraps round its buffer before it grows: the order must survive both.
TEST(RingQueueTest, KeepsOrderAcrossWrapsAndGrowth) {
    RingQueue<Element> queue;
    std::mutex mutex;
    int pushed = 0;
    int popped = 0;
    for (int round = 0; round < 50; round++) {
        for (int k = 0; k < 7 + round; k++) {
            push(queue, mutex, pushed++);
        }
        for (int k = 0; k < 5 + round / 2 && !queue.empty(); k++) {
            std::vector<Element> spare;
            ASSERT_EQ(pop(queue, spare), popped++);
        }
    }
    std::vector<int> rest;
    queue.forEach([&rest](const Element& element) { rest.push_back(*element); });
    ASSERT_EQ(static_cast<int>(rest.size()), pushed - popped);
    for (int value : rest) {
        EXPECT_EQ(value, popped++);
    }
}

// A drained burst hands its large buffer back, to be freed outside the mutex; a small one stays.
TEST(RingQueueTest, GivesBackTheBufferOfADrainedBurst) {
    RingQueue<Element> queue;
    std::mutex mutex;
    for (int value = 0; value < 5000; value++) {
        push(queue, mutex, value);
    }
    std::vector<Element> spare;
    for (int value = 0; value < 5000; value++) {
        ASSERT_TRUE(spare.empty());
        ASSERT_EQ(pop(queue, spare), value);
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_GE(spare.size(), 5000U);

    push(queue, mutex, 1);
    std::vector<Element> small;
    EXPECT_EQ(pop(queue, small), 1);
    EXPECT_TRUE(small.empty());
    push(queue, mutex, 2);
    EXPECT_EQ(*queue.front(), 2);
}

} // namespace
