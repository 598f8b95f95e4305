#pragma once

#include "assistant/CancellationToken.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace Morvane {

// How the assistant waits (back-offs, poll intervals, the pause between agent steps). Tests give
// one that records the waits instead of sleeping.
using AssistantDelay =
    std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;

// Waits on the calling thread's event loop; ends early with OperationCanceledError when
// cancellation is requested.
QCoro::Task<void> cancellableDelay(std::chrono::milliseconds duration,
                                   CancellationToken cancellation);

} // namespace Morvane
