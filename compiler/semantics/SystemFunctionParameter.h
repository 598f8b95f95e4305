#pragma once

#include "eSemanticType.h"

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// Type is Unknown for the any-array parameter of ArrayLen and Resize and UserDefined for
// a parameter that takes an object of any user type; ArrayRank 1 is an array of Type.
struct SystemFunctionParameter {
    QString Name;
    eSemanticType Type = eSemanticType::Unknown;
    int ArrayRank = 0;

    bool operator==(const SystemFunctionParameter &) const = default;

    QString toString() const;
};

using SystemFunctionParameterList = std::shared_ptr<const std::vector<SystemFunctionParameter>>;

size_t qHash(const SystemFunctionParameter &parameter, size_t seed = 0);

} // namespace Morvane
