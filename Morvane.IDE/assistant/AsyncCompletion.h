#pragma once

#include "assistant/CancellationToken.h"
#include "assistant/OperationCanceledError.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <QObject>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace Morvane {

// Emitted once when a completion settles; waiters wake on it through queued connections.
class CompletionNotifier : public QObject {
    Q_OBJECT

signals:
    void settled();
};

// A result that some other code delivers later, from any thread: the first result or error
// wins. Waiters resume from their own thread's event loop, never inside the call that settles
// it, so finishing never runs a waiter's code on the deliverer's thread. Copies share the
// result. Create it on the thread that waits.
template <typename T>
class AsyncCompletion {
public:
    bool trySetResult(T value) const {
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->settled)
                return false;
            m_state->value.emplace(std::move(value));
            m_state->settled = true;
        }
        emit m_state->notifier.settled();
        return true;
    }

    bool trySetException(std::exception_ptr error) const {
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->settled)
                return false;
            m_state->error = std::move(error);
            m_state->settled = true;
        }
        emit m_state->notifier.settled();
        return true;
    }

    // Whether both are copies of one completion.
    bool isSameAs(const AsyncCompletion &other) const { return m_state == other.m_state; }

    bool isSettled() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->settled;
    }

    // The result, or the error it was given. Cancellation ends only this wait, with
    // OperationCanceledError; a result that arrived first still wins.
    QCoro::Task<T> wait(CancellationToken cancellation = {}) const {
        const std::shared_ptr<State> state = m_state;
        if (!isSettled()) {
            cancellation.throwIfCancellationRequested();
            // Released later: this frame resumes inside a queued call to it.
            const std::unique_ptr<CompletionNotifier, LaterDeleter> wake(new CompletionNotifier);
            CompletionNotifier *waker = wake.get();
            QObject::connect(&state->notifier, &CompletionNotifier::settled, waker,
                             &CompletionNotifier::settled);
            cancellation.onCancellation(waker, [waker] { emit waker->settled(); });
            if (!isSettled())
                co_await qCoro(waker, &CompletionNotifier::settled);
        }
        const std::lock_guard lock(state->mutex);
        if (!state->settled)
            throw OperationCanceledError();
        if (state->error)
            std::rethrow_exception(state->error);
        // A copy for every waiter: QCoro moves from a returned lvalue.
        co_return T(*state->value);
    }

private:
    struct State {
        std::mutex mutex;
        bool settled = false;
        std::optional<T> value;
        std::exception_ptr error;
        CompletionNotifier notifier;
    };

    struct LaterDeleter {
        void operator()(QObject *object) const { object->deleteLater(); }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace Morvane
