/*
 * Collects the text deltas and the latest status of one answer under a mutex until the receiver
 * drains them. begin opens a round, queue adds to it and asks for a flush, take empties it and
 * re-arms that request, and end drops the rest. close is separate and permanent: a later begin
 * does not reopen the buffer.
 */
#include "AssistantStreamBuffer.h"

#include <utility>

namespace Morvane {

void AssistantStreamBuffer::begin() {
    const std::lock_guard lock(StreamLock);
    PendingStreamText.clear();
    PendingStreamStatus.reset();
    IsFlushPosted = false;
    IsStreaming = true;
}

void AssistantStreamBuffer::queue(const AssistantStreamUpdate &update,
                                  const std::function<void()> &postFlush) {
    const std::lock_guard lock(StreamLock);
    if (!IsStreaming || m_closed)
        return;
    if (update.Kind == AssistantStreamUpdateKind::ContentDelta)
        PendingStreamText.append(update.Text.value_or(QString()));
    else
        PendingStreamStatus = update.Text;
    // Deltas "Hel" and "lo" queued before a take cost one flush, and that take returns "Hello".
    if (IsFlushPosted)
        return;
    IsFlushPosted = true;
    // Runs with StreamLock held, so the callback may only schedule work: calling this buffer from
    // inside it would deadlock.
    postFlush();
}

void AssistantStreamBuffer::post(const std::function<void()> &post) {
    const std::lock_guard lock(StreamLock);
    if (!m_closed)
        post();
}

void AssistantStreamBuffer::close() {
    const std::lock_guard lock(StreamLock);
    m_closed = true;
}

std::optional<AssistantStreamBuffer::Pending> AssistantStreamBuffer::take() {
    const std::lock_guard lock(StreamLock);
    IsFlushPosted = false;
    if (!IsStreaming)
        return std::nullopt;
    Pending pending{std::exchange(PendingStreamText, QString()),
                    std::exchange(PendingStreamStatus, std::nullopt)};
    return pending;
}

void AssistantStreamBuffer::end() {
    const std::lock_guard lock(StreamLock);
    IsStreaming = false;
    PendingStreamText.clear();
    PendingStreamStatus.reset();
    IsFlushPosted = false;
}

bool AssistantStreamBuffer::isFlushPosted() const {
    const std::lock_guard lock(StreamLock);
    return IsFlushPosted;
}

} // namespace Morvane
