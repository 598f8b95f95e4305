#pragma once

#include "AssistantStreamUpdate.h"
#include "IAssistantProvider.h"

#include <functional>

namespace Morvane {

// Receives progress reports, possibly on other threads; an empty function receives nothing.
using AssistantStreamUpdateCallback = std::function<void(const AssistantStreamUpdate &)>;

// A provider that also reports progress while it works. The result's Content is still the
// whole answer: nobody needs to assemble the deltas.
class IStreamingAssistantProvider : public IAssistantProvider {
public:
    virtual QCoro::Task<AssistantResponse>
    GetStreamingResponseAsync(AssistantMessageList conversation, AssistantToolDefinitionList tools,
                              AssistantStreamUpdateCallback onUpdate,
                              CancellationToken cancellation) = 0;
};

} // namespace Morvane
