/*
 * Writes a tool definition as record text, giving the parameter schema as its stored text without
 * parsing it.
 */
#include "AssistantToolDefinition.h"

#include "support/RecordText.h"

namespace Morvane {

QString AssistantToolDefinition::toString() const {
    return RecordText(QStringLiteral("AssistantToolDefinition"))
        .field(u"Name", Name)
        .field(u"Description", Description)
        .field(u"ParametersJson", ParametersJson)
        .toString();
}

} // namespace Morvane
