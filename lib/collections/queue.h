/*
 * Hands values out in order of arrival by adding at the back of a Deque and taking from its front:
 * after enqueuing 1, 2 and 3, dequeue returns 1. Both dequeue and peek need a non-empty queue.
 */
#pragma once

#include "collections/deque.h"

#include <utility>

// A first-in first-out queue kept in a Deque; it reports emptiness with its own messages.
template <typename T>
class Queue {
public:
    Queue() = default;
    Queue(const Queue& other) = default;
    Queue(Queue&& other) = default;
    Queue& operator=(const Queue& other) = default;
    Queue& operator=(Queue&& other) = default;
    virtual ~Queue() = default;

    void enqueue(const T& value) { _deque.enqueueBack(value); }
    void enqueue(T&& value) { _deque.enqueueBack(std::move(value)); }

    T dequeue() {
        // Tested before the deque is touched, so that the message names the queue's operation.
        if (_deque.isEmpty()) {
            tolvanelib::collections::collectionError(
                "Queue::dequeue: Attempting to dequeue an empty queue");
        }
        return _deque.dequeueFront();
    }

    // Returns a reference, not a copy, so use it before the queue changes.
    const T& peek() const {
        if (_deque.isEmpty()) {
            tolvanelib::collections::collectionError(
                "Queue::peek: Attempting to peek at an empty queue");
        }
        return _deque.peekFront();
    }

    bool isEmpty() const { return _deque.isEmpty(); }
    void clear() { _deque.clear(); }

private:
    Deque<T> _deque;
};
