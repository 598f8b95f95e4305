#pragma once

#include "CopilotClientOptions.h"
#include "ICopilotSession.h"
#include "SessionConfig.h"

#include "assistant/CancellationToken.h"
#include "assistant/IAsyncDisposable.h"

#include <qcoro/qcorotask.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace Morvane {

// A connection to the Copilot agent, made on CopilotClientOptions.
class ICopilotClient : public IAsyncDisposable {
public:
    virtual QCoro::Task<void> StartAsync(CancellationToken cancellation) = 0;
    // Starts the client first when it has not started yet.
    virtual QCoro::Task<std::shared_ptr<ICopilotSession>>
    CreateSessionAsync(SessionConfig config, CancellationToken cancellation) = 0;
    // The ids of the models the user may choose, in the agent's order.
    virtual QCoro::Task<QStringList> ListModelsAsync(CancellationToken cancellation) = 0;
};

using CopilotClientFactory =
    std::function<std::shared_ptr<ICopilotClient>(const CopilotClientOptions &options)>;

} // namespace Morvane
