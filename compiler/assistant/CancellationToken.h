#pragma once

#include <QObject>

#include <atomic>
#include <memory>

namespace Morvane {

// The shared flag behind a source and its tokens; requested() is emitted once, on the thread
// that cancels.
class CancellationState : public QObject {
    Q_OBJECT

public:
    bool isRequested() const { return m_requested.load(); }
    void request();

signals:
    void requested();

private:
    std::atomic<bool> m_requested = false;
};

// What an asynchronous operation is given to learn that its caller no longer wants the result.
// Every wait that takes a token ends with an OperationCanceledError once cancellation is
// requested. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancellationRequested() const { return m_state && m_state->isRequested(); }
    void throwIfCancellationRequested() const;

    // Calls onCancel from the context's event loop when cancellation is requested, or at once
    // when it already is; the subscription ends with the context. Queued, so a waiter never
    // resumes inside the call that cancels. onCancel may be called twice when the request races
    // the subscription, so it must not mind a second call.
    template <typename Functor>
    void onCancellation(const QObject *context, Functor onCancel) const {
        if (!m_state)
            return;
        QObject::connect(m_state.get(), &CancellationState::requested, context, onCancel,
                         Qt::QueuedConnection);
        if (m_state->isRequested())
            onCancel();
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<CancellationState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<CancellationState> m_state;
};

// Owned by whoever may cancel: hands out tokens and requests cancellation from any thread.
class CancellationSource {
public:
    CancellationSource();

    CancellationToken token() const { return CancellationToken(m_state); }
    bool isCancellationRequested() const { return m_state->isRequested(); }
    void cancel() { m_state->request(); }

private:
    std::shared_ptr<CancellationState> m_state;
};

} // namespace Morvane
