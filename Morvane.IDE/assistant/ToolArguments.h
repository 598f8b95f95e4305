#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace Morvane {

// The arguments of one tool call, parsed from the text the model wrote. JSON null reads as the
// empty text; any other value that is not a string is an error.
class ToolArguments {
public:
    // Text that is not JSON raises the reader's error.
    explicit ToolArguments(const QString &argumentsJson);

    // A property of the top-level object; its absence is an error that names it.
    QString requiredText(const char *name) const;
    // None when the property is absent or null.
    std::optional<QString> optionalText(const char *name) const;

private:
    nlohmann::json m_document;
};

} // namespace Morvane
