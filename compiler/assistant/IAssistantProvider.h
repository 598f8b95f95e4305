#pragma once

#include "AssistantMessage.h"
#include "AssistantResponse.h"
#include "AssistantToolDefinition.h"
#include "CancellationToken.h"

#include <qcoro/qcorotask.h>

namespace Morvane {

// A model behind some service. The conversation (oldest first) is read, never changed; tools,
// when given and not empty, are offered to the model. Rejected credentials raise
// AssistantUnauthorizedException; a failure of the service may also come back as the answer's
// text.
class IAssistantProvider {
public:
    virtual ~IAssistantProvider() = default;

    virtual QCoro::Task<AssistantResponse> GetResponseAsync(AssistantMessageList conversation,
                                                            AssistantToolDefinitionList tools,
                                                            CancellationToken cancellation) = 0;
};

} // namespace Morvane
