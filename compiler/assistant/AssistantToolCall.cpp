/*
 * Writes a tool call as record text, giving the arguments as the stored JSON text without parsing
 * them.
 */
#include "AssistantToolCall.h"

#include "support/RecordText.h"

namespace Morvane {

QString AssistantToolCall::toString() const {
    return RecordText(QStringLiteral("AssistantToolCall"))
        .field(u"Id", Id)
        .field(u"FunctionName", FunctionName)
        .field(u"ArgumentsJson", ArgumentsJson)
        .toString();
}

} // namespace Morvane
