#pragma once

#include "assistant/AssistantStreamUpdate.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace Morvane {

// Hands a streaming answer's progress from the provider's threads to the UI thread: updates
// are gathered under one lock, and the UI thread takes them all in one flush. Only one flush
// is posted until it has taken what was gathered, however fast updates come. Posting happens
// under the lock, so once the receiver has closed the buffer nothing reaches it any more.
class AssistantStreamBuffer {
public:
    struct Pending {
        QString Text;
        std::optional<QString> Status;
    };

    // Starts gathering, with nothing pending.
    void begin();
    // Any thread. Deltas are joined in arrival order; a later status replaces an earlier one.
    // Dropped while not streaming. Calls postFlush when no flush is posted yet.
    void queue(const AssistantStreamUpdate &update, const std::function<void()> &postFlush);
    // Any thread: calls post unless the buffer is closed.
    void post(const std::function<void()> &post);
    // What was gathered since the last take, leaving nothing pending; none when not streaming.
    // Either way a later update asks for a flush again.
    std::optional<Pending> take();
    // Stops gathering and drops what is pending.
    void end();

    // The receiver is going away: nothing is posted from now on.
    void close();

    bool isFlushPosted() const;

private:
    mutable std::mutex StreamLock;
    QString PendingStreamText;
    std::optional<QString> PendingStreamStatus;
    bool IsStreaming = false;
    bool IsFlushPosted = false;
    bool m_closed = false;
};

} // namespace Morvane
