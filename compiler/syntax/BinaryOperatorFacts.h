#pragma once

#include "eBinaryOperator.h"

#include <QStringView>

#include <array>
#include <cstddef>

namespace Morvane {

// How the result of an infix operator is typed.
enum class eBinaryResultRule {
    // Or and And: a Boolean.
    Logical,
    // A Boolean.
    Comparison,
    // The wider of the numeric operands; Add of a String concatenates.
    Arithmetic,
};

// What the parser, the analyzer, the binder and the emitter know of one infix operator.
struct BinaryOperatorFacts {
    eBinaryOperator Operator;
    // Binds tighter the higher it is; every binary operator is left-associative.
    int Precedence;
    // C's operator, or empty where the emitter writes a runtime call.
    QStringView CSpelling;
    eBinaryResultRule ResultRule;
};

inline constexpr std::array<BinaryOperatorFacts, 14> BinaryOperatorTable{{
    {eBinaryOperator::Or, 1, u"||", eBinaryResultRule::Logical},
    {eBinaryOperator::And, 2, u"&&", eBinaryResultRule::Logical},
    {eBinaryOperator::Equal, 3, u"==", eBinaryResultRule::Comparison},
    {eBinaryOperator::NotEqual, 3, u"!=", eBinaryResultRule::Comparison},
    {eBinaryOperator::Less, 3, u"<", eBinaryResultRule::Comparison},
    {eBinaryOperator::LessOrEqual, 3, u"<=", eBinaryResultRule::Comparison},
    {eBinaryOperator::Greater, 3, u">", eBinaryResultRule::Comparison},
    {eBinaryOperator::GreaterOrEqual, 3, u">=", eBinaryResultRule::Comparison},
    {eBinaryOperator::Add, 4, u"+", eBinaryResultRule::Arithmetic},
    {eBinaryOperator::Subtract, 4, u"-", eBinaryResultRule::Arithmetic},
    {eBinaryOperator::Multiply, 5, u"*", eBinaryResultRule::Arithmetic},
    {eBinaryOperator::Divide, 5, u"/", eBinaryResultRule::Arithmetic},
    {eBinaryOperator::Mod, 5, u"%", eBinaryResultRule::Arithmetic},
    {eBinaryOperator::Power, 6, {}, eBinaryResultRule::Arithmetic},
}};

constexpr bool binaryOperatorTableIsInEnumOrder() {
    for (std::size_t i = 0; i < BinaryOperatorTable.size(); ++i) {
        if (std::size_t(BinaryOperatorTable[i].Operator) != i)
            return false;
    }
    return true;
}
static_assert(binaryOperatorTableIsInEnumOrder());

constexpr const BinaryOperatorFacts &binaryOperatorFacts(eBinaryOperator op) {
    return BinaryOperatorTable[std::size_t(op)];
}

constexpr bool isComparisonOperator(eBinaryOperator op) {
    return binaryOperatorFacts(op).ResultRule == eBinaryResultRule::Comparison;
}

} // namespace Morvane
