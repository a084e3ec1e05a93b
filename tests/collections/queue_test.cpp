/*
 * Checks the order in which Queue and Deque hand out their elements, that a removed element lives
 * on by itself, and that each operation on an empty collection raises an error with its own text.
 */
#include "collections/queue.h"

#include "errormessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(Queue, FirstInFirstOut) {
    Queue<std::string> queue;
    queue.enqueue("one");
    queue.enqueue("two");
    EXPECT_EQ(queue.peek(), "one");
    EXPECT_EQ(queue.dequeue(), "one");
    EXPECT_EQ(queue.peek(), "two");
    EXPECT_EQ(queue.dequeue(), "two");
    EXPECT_TRUE(queue.isEmpty());
    queue.enqueue("three");
    queue.clear();
    EXPECT_TRUE(queue.isEmpty());
}

TEST(Queue, DequeuedFunctionStaysCallable) {
    Queue<std::function<void()>> queue;
    int calls = 0;
    queue.enqueue([&calls] { calls++; });
    // The task is taken out before it runs and must own its callable, since the queue no longer
    // holds anything by the time of the call.
    std::function<void()> task = queue.dequeue();
    EXPECT_TRUE(queue.isEmpty());
    task();
    EXPECT_EQ(calls, 1);
}

TEST(Queue, EmptyMessagesAreEachCollectionsOwn) {
    Queue<std::string> queue;
    Deque<std::string> deque;
    // The cases can share the two collections because both are empty from the start, and each
    // action is expected to fail without adding anything.
    const struct {
        std::function<void()> action;
        std::string expected;
    } cases[] = {
        {[&] { queue.dequeue(); }, "Queue::dequeue: Attempting to dequeue an empty queue"},
        {[&] { queue.peek(); }, "Queue::peek: Attempting to peek at an empty queue"},
        {[&] { deque.dequeueFront(); },
         "Deque::dequeueFront: Attempting to dequeue from an empty deque"},
        {[&] { deque.peekFront(); }, "Deque::peekFront: Attempting to peek at an empty deque"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.action), c.expected);
    }
}

TEST(Deque, FrontAndBack) {
    Deque<int> deque;
    deque.enqueueBack(1);
    deque.enqueueBack(2);
    EXPECT_EQ(deque.peekFront(), 1);
    EXPECT_EQ(deque.dequeueFront(), 1);
    EXPECT_EQ(deque.dequeueFront(), 2);
    EXPECT_TRUE(deque.isEmpty());
}
