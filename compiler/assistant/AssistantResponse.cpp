/*
 * Writes a response as record text, with its content first and then its tool calls.
 */
#include "AssistantResponse.h"

#include "support/RecordText.h"

namespace Morvane {

QString AssistantResponse::toString() const {
    return RecordText(QStringLiteral("AssistantResponse"))
        .field(u"Content", Content)
        .field(u"ToolCalls", ToolCalls)
        .toString();
}

} // namespace Morvane
