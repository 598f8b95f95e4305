#pragma once

#include "assistant/CancellationToken.h"

#include <QTimer>

#include <chrono>

namespace Morvane {

// A cancellation source that also cancels itself once the time has run out. The timer runs
// on the thread that creates it.
class TimedCancellationSource {
public:
    explicit TimedCancellationSource(std::chrono::milliseconds limit);

    CancellationToken token() const { return m_source.token(); }
    bool isCancellationRequested() const { return m_source.isCancellationRequested(); }
    void cancel() { m_source.cancel(); }

private:
    CancellationSource m_source;
    QTimer m_timer;
};

} // namespace Morvane
