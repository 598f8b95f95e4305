/*
 * Parses the argument text once at construction, then looks members up by name on each call and
 * turns the found value into text.
 */
#include "ToolArguments.h"

#include "assistant/AssistantJson.h"
#include "support/Errors.h"

namespace Morvane {

ToolArguments::ToolArguments(const QString &argumentsJson)
    : m_document(parseJson(toValidUtf8(argumentsJson))) {}

QString ToolArguments::requiredText(const char *name) const {
    const nlohmann::json *value = findJsonMember(m_document, name);
    if (!value)
        throw InvalidDataError(QStringLiteral("Missing required argument '") +
                               QString::fromLatin1(name) + QStringLiteral("'."));
    return jsonTextOrEmpty(*value, name);
}

std::optional<QString> ToolArguments::optionalText(const char *name) const {
    const nlohmann::json *value = findJsonMember(m_document, name);
    // Null counts as absent here, while requiredText passes it on to jsonTextOrEmpty.
    if (!value || value->is_null())
        return std::nullopt;
    return jsonTextOrEmpty(*value, name);
}

} // namespace Morvane
