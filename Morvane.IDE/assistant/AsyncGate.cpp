/*
 * Passes a single permit between coroutines with a held flag and a queue of completions. release
 * gives the permit straight to the waiter at the front, so m_held stays true through the handover
 * and a newcomer cannot slip in ahead.
 */
#include "AsyncGate.h"

#include "support/Errors.h"

#include <algorithm>

namespace Morvane {

namespace {

InvalidOperationError closedGateError() {
    return InvalidOperationError(QStringLiteral("The request gate has been closed."));
}

} // namespace

AsyncGate::~AsyncGate() {
    close();
}

QCoro::Task<void> AsyncGate::waitAsync(CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    if (m_closed)
        throw closedGateError();
    if (!m_held) {
        m_held = true;
        co_return;
    }
    const Waiter waiter;
    m_waiters.push_back(waiter);
    std::exception_ptr failure;
    try {
        co_await waiter.wait(cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A cancelled waiter must leave the queue, or release() would hand it the gate.
        std::erase_if(m_waiters,
                      [&waiter](const Waiter &queued) { return queued.isSameAs(waiter); });
        std::rethrow_exception(failure);
    }
}

// Each wait that ends without an exception needs one matching call, or the waiters behind it stay
// queued.
void AsyncGate::release() {
    while (!m_waiters.empty()) {
        Waiter next = m_waiters.front();
        m_waiters.pop_front();
        if (next.trySetResult(true))
            return;
    }
    // Reached only when no waiter took the gate, so the next waitAsync passes at once.
    m_held = false;
}

void AsyncGate::close() {
    m_closed = true;
    for (Waiter &waiter : m_waiters)
        waiter.trySetException(std::make_exception_ptr(closedGateError()));
    m_waiters.clear();
}

} // namespace Morvane
