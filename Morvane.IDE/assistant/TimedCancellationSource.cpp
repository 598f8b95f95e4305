/*
 * Starts a single-shot timer at construction; its timeout cancels a copy of the source held by the
 * connection.
 */
#include "TimedCancellationSource.h"

namespace Morvane {

TimedCancellationSource::TimedCancellationSource(std::chrono::milliseconds limit) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [source = m_source]() mutable { source.cancel(); });
    m_timer.start(limit);
}

} // namespace Morvane
