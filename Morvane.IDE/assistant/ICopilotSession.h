#pragma once

#include "CopilotEventSubscription.h"
#include "CopilotSessionEvent.h"

#include "assistant/CancellationToken.h"
#include "assistant/IAsyncDisposable.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace Morvane {

struct MessageOptions {
    QString Prompt;
};

// Hears a session's events, on whatever thread the client delivers them.
using CopilotSessionEventHandler = std::function<void(const CopilotSessionEvent &event)>;

// One conversation with the agent. A sent prompt is answered through events, ending with
// SessionIdleEvent or SessionErrorEvent.
class ICopilotSession : public IAsyncDisposable {
public:
    virtual CopilotEventSubscription On(CopilotSessionEventHandler handler) = 0;
    // Ends when the agent has taken the prompt, not when it has answered.
    virtual QCoro::Task<void> SendAsync(MessageOptions options, CancellationToken cancellation) = 0;
};

} // namespace Morvane
