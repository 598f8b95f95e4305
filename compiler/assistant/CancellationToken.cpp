/*
 * Carries a cancel request from a source to its tokens through one shared state.
 */
#include "CancellationToken.h"

#include "OperationCanceledError.h"

namespace Morvane {

void CancellationState::request() {
    // exchange() returns the old value, so of two threads cancelling together only one sees false
    // and emits.
    if (!m_requested.exchange(true))
        emit requested();
}

void CancellationToken::throwIfCancellationRequested() const {
    if (isCancellationRequested())
        throw OperationCanceledError();
}

CancellationSource::CancellationSource()
    : m_state(std::make_shared<CancellationState>()) {}

} // namespace Morvane
