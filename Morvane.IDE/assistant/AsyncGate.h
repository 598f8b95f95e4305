#pragma once

#include "AsyncCompletion.h"

#include "assistant/CancellationToken.h"

#include <qcoro/qcorotask.h>

#include <deque>

namespace Morvane {

// Lets one holder through at a time; the others wait in arrival order. Used from one thread.
class AsyncGate {
public:
    AsyncGate() = default;
    AsyncGate(const AsyncGate &) = delete;
    AsyncGate &operator=(const AsyncGate &) = delete;
    ~AsyncGate();

    // Ends when the caller holds the gate; a cancelled wait leaves its place in the queue.
    // A closed gate fails every wait with InvalidOperationError.
    QCoro::Task<void> waitAsync(CancellationToken cancellation);
    // Hands the gate to the next waiter, or opens it.
    void release();
    // Fails the waiters and every later wait.
    void close();

private:
    using Waiter = AsyncCompletion<bool>;

    bool m_held = false;
    bool m_closed = false;
    std::deque<Waiter> m_waiters;
};

} // namespace Morvane
