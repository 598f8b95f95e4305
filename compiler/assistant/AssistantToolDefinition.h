#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// One tool offered to the model. ParametersJson is a JSON-schema object that providers pass on
// as a JSON value without interpreting it.
struct AssistantToolDefinition {
    QString Name;
    QString Description;
    QString ParametersJson;

    bool operator==(const AssistantToolDefinition &) const = default;

    QString toString() const;
};

using AssistantToolDefinitionList = std::shared_ptr<const std::vector<AssistantToolDefinition>>;

} // namespace Morvane
