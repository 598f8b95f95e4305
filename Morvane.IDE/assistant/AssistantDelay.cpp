/*
 * Suspends a coroutine on a single-shot timer, splitting a long wait into steps. Cancellation
 * wakes the same timer early, and the check after the loop turns that into the exception.
 */
#include "AssistantDelay.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

#include <algorithm>

namespace Morvane {

namespace {

// A timer's interval is an int of milliseconds; longer waits run in steps.
constexpr std::chrono::milliseconds longestTimerStep = std::chrono::hours(24);

} // namespace

QCoro::Task<void> cancellableDelay(std::chrono::milliseconds duration,
                                   CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    QTimer timer;
    timer.setSingleShot(true);
    // Restarted with 0 instead of stopped: a stopped timer would not fire, and the co_await below
    // would never resume.
    cancellation.onCancellation(&timer, [&timer] { timer.start(0); });
    auto remaining = duration;
    while (remaining.count() > 0 && !cancellation.isCancellationRequested()) {
        // A wait of 30 hours runs as 24 and then 6. A zero or negative duration skips the loop.
        const auto step = std::min(remaining, longestTimerStep);
        timer.start(step);
        co_await &timer;
        remaining -= step;
    }
    cancellation.throwIfCancellationRequested();
}

} // namespace Morvane
