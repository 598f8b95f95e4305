/*
 * Builds conversation entries, stamping each at construction, and writes them as record text.
 */
#include "AssistantMessage.h"

#include "support/RecordText.h"

namespace Morvane {

// The clock is called once and must not be empty, or std::function throws. toUTC() converts
// whatever zone it answers in. Equality compares the stamp too, so the same words at different
// times are different messages.
AssistantMessage::AssistantMessage(const AssistantClock &clock, QString role, QString content,
                                   AssistantToolCallList toolCalls,
                                   std::optional<QString> toolCallId)
    : Role(std::move(role))
    , Content(std::move(content))
    , Timestamp(clock().toUTC())
    , ToolCalls(std::move(toolCalls))
    , ToolCallId(std::move(toolCallId)) {}

QString AssistantMessage::toString() const {
    return RecordText(QStringLiteral("AssistantMessage"))
        .field(u"Role", Role)
        .field(u"Content", Content)
        .field(u"Timestamp", Timestamp.toString(Qt::ISODateWithMs))
        .field(u"ToolCalls", ToolCalls)
        .field(u"ToolCallId", ToolCallId)
        .toString();
}

} // namespace Morvane
