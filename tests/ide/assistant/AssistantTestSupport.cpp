/*
 * Gives tests a simulated clock and builds the shared, read-only lists that messages carry. The
 * clock and the delay of one FakeTime work on the same m_now, so code that waits and then reads
 * the clock sees the time it waited for, without a real pause. Both capture the FakeTime itself,
 * so it must outlive them.
 */
#include "AssistantTestSupport.h"

namespace AssistantTests {

using namespace Morvane;

FakeTime::FakeTime()
    : m_now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC) {}

AssistantClock FakeTime::clock() {
    return [this] { return m_now; };
}

AssistantDelay FakeTime::delay() {
    return [this](std::chrono::milliseconds duration, CancellationToken cancellation) {
        return wait(duration, std::move(cancellation));
    };
}

QList<double> FakeTime::waits() const {
    QList<double> seconds;
    for (const auto wait : m_waits)
        seconds.append(double(wait.count()) / 1000.0);
    return seconds;
}

QCoro::Task<void> FakeTime::wait(std::chrono::milliseconds duration,
                                 CancellationToken cancellation) {
    m_waits.append(duration);
    m_now = m_now.addMSecs(duration.count());
    if (onWait)
        onWait(int(m_waits.size()));
    // Checked last, so a test can cancel from inside onWait: the wait then ends with the
    // cancellation error but is still recorded.
    cancellation.throwIfCancellationRequested();
    co_return;
}

AssistantMessage message(const QString &role, const QString &content, AssistantToolCallList calls,
                         std::optional<QString> toolCallId) {
    return AssistantMessage(systemUtcNow, role, content, std::move(calls), std::move(toolCallId));
}

AssistantMessageList conversation(std::vector<AssistantMessage> messages) {
    return std::make_shared<const std::vector<AssistantMessage>>(std::move(messages));
}

AssistantToolCallList toolCalls(std::vector<AssistantToolCall> calls) {
    return std::make_shared<const std::vector<AssistantToolCall>>(std::move(calls));
}

} // namespace AssistantTests
