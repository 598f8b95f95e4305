// Integer arithmetic in place of the Double arithmetic that the language defines for an Integer
// combined with a whole decimal literal, when the result is used as an Integer or compared.
// Within 2^53 both give the same value, and the runtime's exact helpers say when a value left
// that range; the text then falls back to the Double form, so every result stays as it was.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include <cmath>

namespace Morvane {

namespace {

// Larger trees keep the Double form: each of their leaves is written three times.
constexpr int MaxExactNodes = 16;

bool isIntegral(eSemanticType type) {
    return type == eSemanticType::Integer || type == eSemanticType::Enum;
}

// A literal that EmitLiteral writes as decimal digits, which C reads as an integer.
bool isIntegerLiteral(const BoundExpression &expression) {
    if (expression.kind() != eBoundNodeKind::BoundLiteralExpression)
        return false;
    const LiteralValue &value = static_cast<const BoundLiteralExpression &>(expression).Value;
    if (std::holds_alternative<qint64>(value))
        return true;
    const double *number = std::get_if<double>(&value);
    return number && std::trunc(*number) == *number && std::fabs(*number) < 1e15;
}

// Whether the text may be evaluated more than once: it calls nothing but the runtime's checks
// and integer division, whose only effect is to end the program at the first failure.
bool isRepeatable(const BoundExpression &expression, int &budget) {
    if (--budget < 0)
        return false;
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression:
    case eBoundNodeKind::BoundVariableExpression:
    case eBoundNodeKind::BoundEnumMemberExpression:
        return true;
    case eBoundNodeKind::BoundUnaryExpression:
        return isRepeatable(*static_cast<const BoundUnaryExpression &>(expression).Operand, budget);
    case eBoundNodeKind::BoundBinaryExpression: {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        return binary.Left->Type != eSemanticType::String &&
               binary.Right->Type != eSemanticType::String &&
               binary.Operator != eBinaryOperator::Power && isRepeatable(*binary.Left, budget) &&
               isRepeatable(*binary.Right, budget);
    }
    case eBoundNodeKind::BoundIndexExpression: {
        const auto &index = static_cast<const BoundIndexExpression &>(expression);
        if (!isRepeatable(*index.Target, budget))
            return false;
        for (const auto &position : *index.Indices) {
            if (!isRepeatable(*position, budget))
                return false;
        }
        return true;
    }
    case eBoundNodeKind::BoundMemberAccessExpression:
        return isRepeatable(*static_cast<const BoundMemberAccessExpression &>(expression).Target,
                            budget);
    default:
        return false;
    }
}

// An operand whose C value is an integer: an Integer expression, a whole literal, or a Mod,
// which C computes in long long whatever its operands' types.
bool isIntegralOperand(const BoundExpression &expression, int &budget) {
    if (isIntegerLiteral(expression))
        return --budget >= 0;
    const bool integral =
        isIntegral(expression.Type) ||
        (expression.kind() == eBoundNodeKind::BoundBinaryExpression &&
         static_cast<const BoundBinaryExpression &>(expression).Operator == eBinaryOperator::Mod);
    return integral && isRepeatable(expression, budget);
}

bool isExactOperand(const BoundExpression &expression, int &budget);

// A Double + - * or negation whose operands all have integer values in C.
bool isExactTree(const BoundExpression &expression, int &budget) {
    if (expression.Type != eSemanticType::Double || --budget < 0)
        return false;
    if (expression.kind() == eBoundNodeKind::BoundBinaryExpression) {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        const bool exactOperator = binary.Operator == eBinaryOperator::Add ||
                                   binary.Operator == eBinaryOperator::Subtract ||
                                   binary.Operator == eBinaryOperator::Multiply;
        return exactOperator && isExactOperand(*binary.Left, budget) &&
               isExactOperand(*binary.Right, budget);
    }
    if (expression.kind() == eBoundNodeKind::BoundUnaryExpression) {
        const auto &unary = static_cast<const BoundUnaryExpression &>(expression);
        return unary.Operator != eUnaryOperator::Not && isExactOperand(*unary.Operand, budget);
    }
    return false;
}

bool isExactOperand(const BoundExpression &expression, int &budget) {
    return isExactTree(expression, budget) || isIntegralOperand(expression, budget);
}

bool isExactTree(const BoundExpression &expression) {
    int budget = MaxExactNodes;
    return isExactTree(expression, budget);
}

bool isExactOperand(const BoundExpression &expression) {
    int budget = MaxExactNodes;
    return isExactOperand(expression, budget);
}

// The helper that computes an operator of an exact tree, or none for a leaf.
QStringView exactHelperCall(const BoundExpression &expression) {
    if (expression.Type != eSemanticType::Double)
        return {};
    if (expression.kind() == eBoundNodeKind::BoundUnaryExpression) {
        const auto &unary = static_cast<const BoundUnaryExpression &>(expression);
        if (unary.Operator == eUnaryOperator::Negate)
            return u"MorvaneRuntime_ExactNegation(";
        return unary.Operator == eUnaryOperator::Plus ? QStringView(u"(") : QStringView();
    }
    if (expression.kind() != eBoundNodeKind::BoundBinaryExpression)
        return {};
    switch (static_cast<const BoundBinaryExpression &>(expression).Operator) {
    case eBinaryOperator::Add:
        return u"MorvaneRuntime_ExactSum(";
    case eBinaryOperator::Subtract:
        return u"MorvaneRuntime_ExactDifference(";
    case eBinaryOperator::Multiply:
        return u"MorvaneRuntime_ExactProduct(";
    default:
        return {};
    }
}

} // namespace

void CEmitter::State::emitExactValue(QString &out, const BoundExpression &expression) {
    const QStringView helper = exactHelperCall(expression);
    if (helper.isEmpty())
        return EmitExpression(out, expression);
    out += helper;
    if (expression.kind() == eBoundNodeKind::BoundUnaryExpression) {
        emitExactValue(out, *static_cast<const BoundUnaryExpression &>(expression).Operand);
    } else {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        emitExactValue(out, *binary.Left);
        out += u", ";
        emitExactValue(out, *binary.Right);
    }
    out += u')';
}

bool CEmitter::State::tryEmitExactInteger(QString &out, const BoundExpression &expression) {
    if (m_writingConstantExpression || !isExactTree(expression))
        return false;
    QString exact;
    emitExactValue(exact, expression);
    out += QStringLiteral("(MorvaneRuntime_IsExact(") % exact % QStringLiteral(") ? ") % exact %
           QStringLiteral(" : ((long long)(");
    EmitExpression(out, expression);
    out += u")))";
    return true;
}

bool CEmitter::State::tryEmitExactComparison(QString &out, const BoundBinaryExpression &comparison,
                                             QStringView op) {
    const BoundExpression &left = *comparison.Left;
    const BoundExpression &right = *comparison.Right;
    if (m_writingConstantExpression || !(isExactTree(left) || isExactTree(right)) ||
        !isExactOperand(left) || !isExactOperand(right))
        return false;
    QString exactLeft;
    emitExactValue(exactLeft, left);
    QString exactRight;
    emitExactValue(exactRight, right);
    out += QStringLiteral("((MorvaneRuntime_IsExact(") % exactLeft %
           QStringLiteral(") && MorvaneRuntime_IsExact(") % exactRight % QStringLiteral(")) ? (") %
           exactLeft % u' ' % op % u' ' % exactRight % QStringLiteral(") : (");
    emitOperand(out, left);
    out += u' ' % op % u' ';
    emitOperand(out, right);
    out += u"))";
    return true;
}

} // namespace Morvane
