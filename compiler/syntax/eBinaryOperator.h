#pragma once

#include <QString>

namespace Morvane {

// Infix operators; shared by the syntax tree and the bound tree.
enum class eBinaryOperator {
    Or = 0,
    And = 1,
    Equal = 2,
    NotEqual = 3,
    Less = 4,
    LessOrEqual = 5,
    Greater = 6,
    GreaterOrEqual = 7,
    Add = 8,
    Subtract = 9,
    Multiply = 10,
    Divide = 11,
    Mod = 12,
    Power = 13
};

QString toString(eBinaryOperator op);

} // namespace Morvane
