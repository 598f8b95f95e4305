#pragma once

#include "eSemanticType.h"
#include "syntax/BinaryOperatorFacts.h"

namespace Morvane {

// The type of an infix operation by its operator's rule: a Boolean, a concatenated String, or
// the widest numeric operand (enumerations count as integers); Unknown for anything else.
inline eSemanticType binaryResultType(eBinaryOperator op, eSemanticType left, eSemanticType right) {
    if (binaryOperatorFacts(op).ResultRule != eBinaryResultRule::Arithmetic)
        return eSemanticType::Boolean;
    const auto either = [&](eSemanticType type) { return left == type || right == type; };
    const auto integral = [](eSemanticType type) {
        return type == eSemanticType::Integer || type == eSemanticType::Enum;
    };
    if (op == eBinaryOperator::Add && either(eSemanticType::String))
        return eSemanticType::String;
    if (either(eSemanticType::Double))
        return eSemanticType::Double;
    if (either(eSemanticType::Float))
        return eSemanticType::Float;
    if (integral(left) && integral(right))
        return eSemanticType::Integer;
    return eSemanticType::Unknown;
}

} // namespace Morvane
