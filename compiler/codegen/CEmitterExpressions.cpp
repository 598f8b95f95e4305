// The C text of bound expressions: operators, coercions, objects and calls.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/NameComparison.h"

#include <cmath>
#include <limits>

namespace Morvane {

namespace {

QString runtimeConstantSpelling(QStringView name) {
    static const NameMap<QString> spellings = [] {
        NameMap<QString> map;
        RuntimeConstants::Names().forEach(
            [&map](const QString &spelling) { map.insert(spelling, spelling); });
        return map;
    }();
    const QString *spelling = spellings.find(name);
    return spelling ? *spelling : QString();
}

// The binder leaves runtime constants undeclared: only such a symbol can be one.
bool isRuntimeConstantSymbol(const DeclaredSymbol &symbol) {
    return isUndeclaredSymbol(symbol) && RuntimeConstants::Names().contains(symbol.Name);
}

bool isRuntimeConstantReference(const BoundExpression &expression) {
    return expression.kind() == eBoundNodeKind::BoundVariableExpression &&
           isRuntimeConstantSymbol(
               *static_cast<const BoundVariableExpression &>(expression).Symbol);
}

bool isWholeDoubleInInt64Range(double value) {
    return std::trunc(value) == value && value >= -9223372036854775808.0 &&
           value <= 9223372036854775808.0;
}

// Whether EmitLiteral writes the double as digits alone, which C reads as an integer.
bool isIntegerText(double value) {
    return std::trunc(value) == value && std::fabs(value) < 1e15;
}

bool isNumberType(eSemanticType type) {
    switch (type) {
    case eSemanticType::Integer:
    case eSemanticType::Enum:
    case eSemanticType::Float:
    case eSemanticType::Double:
    case eSemanticType::Unknown:
        return true;
    default:
        return false;
    }
}

bool isComparison(eBinaryOperator op) {
    return op >= eBinaryOperator::Equal && op <= eBinaryOperator::GreaterOrEqual;
}

QString binaryOperatorText(eBinaryOperator op) {
    switch (op) {
    case eBinaryOperator::Or:
        return QStringLiteral("||");
    case eBinaryOperator::And:
        return QStringLiteral("&&");
    case eBinaryOperator::Equal:
        return QStringLiteral("==");
    case eBinaryOperator::NotEqual:
        return QStringLiteral("!=");
    case eBinaryOperator::Less:
        return QStringLiteral("<");
    case eBinaryOperator::LessOrEqual:
        return QStringLiteral("<=");
    case eBinaryOperator::Greater:
        return QStringLiteral(">");
    case eBinaryOperator::GreaterOrEqual:
        return QStringLiteral(">=");
    case eBinaryOperator::Add:
        return QStringLiteral("+");
    case eBinaryOperator::Subtract:
        return QStringLiteral("-");
    case eBinaryOperator::Multiply:
        return QStringLiteral("*");
    case eBinaryOperator::Divide:
        return QStringLiteral("/");
    case eBinaryOperator::Mod:
        return QStringLiteral("%");
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported binary operator '") +
                                    decimalText(int(op)) + u'\'');
    }
}

bool canEmitAsIntegerWithoutCoercion(const BoundExpression &expression) {
    if (expression.kind() == eBoundNodeKind::BoundLiteralExpression) {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(expression).Value;
        if (std::holds_alternative<qint64>(value))
            return true;
        if (const double *number = std::get_if<double>(&value))
            return isWholeDoubleInInt64Range(*number);
        return false;
    }
    if (expression.kind() == eBoundNodeKind::BoundUnaryExpression) {
        const auto &unary = static_cast<const BoundUnaryExpression &>(expression);
        if (unary.Operator == eUnaryOperator::Plus || unary.Operator == eUnaryOperator::Negate)
            return canEmitAsIntegerWithoutCoercion(*unary.Operand);
    }
    return false;
}

// Numbers and truth values as the text a string operation needs.
QString stringConversion(const QString &text, eSemanticType type) {
    if (type == eSemanticType::Boolean)
        return QStringLiteral("((") + text + QStringLiteral(") ? \"True\" : \"False\")");
    if (isNumberType(type))
        return QStringLiteral("MorvaneRuntime_Str(") + text + u')';
    return text;
}

} // namespace

// A program has few files and names them in every hook and check.
const QString &CEmitter::State::fileNameLiteral(const QString &fileName) const {
    auto known = m_fileNameLiterals.find(fileName);
    if (known == m_fileNameLiterals.end())
        known = m_fileNameLiterals.insert(fileName, EmitLiteral(fileName));
    return *known;
}

const QString &CEmitter::State::locationArguments() const {
    if (m_locationArguments.isEmpty() || !(m_locationArgumentsOf == CurrentLocation)) {
        m_locationArgumentsOf = CurrentLocation;
        m_locationArguments = fileNameLiteral(CurrentLocation.FileName) % QStringLiteral(", ") %
                              Decimal(CurrentLocation.LineNumber) % QStringLiteral(", ") %
                              Decimal(CurrentLocation.ColumnNumber);
    }
    return m_locationArguments;
}

QString CEmitter::State::EmitExpression(const BoundExpression &expression) {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression:
        return EmitLiteral(static_cast<const BoundLiteralExpression &>(expression).Value);
    case eBoundNodeKind::BoundVariableExpression:
        return emitVariableExpression(static_cast<const BoundVariableExpression &>(expression));
    case eBoundNodeKind::BoundRoutineReferenceExpression:
        return routineName(
            *static_cast<const BoundRoutineReferenceExpression &>(expression).Symbol);
    case eBoundNodeKind::BoundSystemFunctionReferenceExpression:
        return GetSystemFunctionName(
            static_cast<const BoundSystemFunctionReferenceExpression &>(expression).Function);
    case eBoundNodeKind::BoundEnumMemberExpression: {
        const auto &member = static_cast<const BoundEnumMemberExpression &>(expression);
        return SanitizeIdentifier(member.Enum->Name) + u'_' +
               SanitizeIdentifier(member.Member->Name);
    }
    case eBoundNodeKind::BoundMemberAccessExpression:
        return emitMemberAccessExpression(
            static_cast<const BoundMemberAccessExpression &>(expression));
    case eBoundNodeKind::BoundIndexExpression:
        return emitIndexExpression(static_cast<const BoundIndexExpression &>(expression));
    case eBoundNodeKind::BoundNewExpression:
        return emitNewExpression(static_cast<const BoundNewExpression &>(expression));
    case eBoundNodeKind::BoundInvocationExpression:
        return emitInvocationExpression(static_cast<const BoundInvocationExpression &>(expression));
    case eBoundNodeKind::BoundSystemFunctionCallExpression:
        return emitSystemFunctionCall(
            static_cast<const BoundSystemFunctionCallExpression &>(expression));
    case eBoundNodeKind::BoundUnaryExpression:
        return emitUnaryExpression(static_cast<const BoundUnaryExpression &>(expression));
    case eBoundNodeKind::BoundBinaryExpression:
        return emitBinaryExpression(static_cast<const BoundBinaryExpression &>(expression));
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported bound expression '") +
                                    toString(expression.kind()) + u'\'');
    }
}

QString CEmitter::State::emitVariableExpression(const BoundVariableExpression &expression) {
    const DeclaredSymbol &symbol = *expression.Symbol;
    if (isNullSymbol(symbol))
        return QStringLiteral("NULL");
    // The header spells them; a program may write them in any letter case.
    if (isRuntimeConstantSymbol(symbol))
        return runtimeConstantSpelling(symbol.Name);
    return symbolName(symbol);
}

bool CEmitter::State::isNullReference(const BoundExpression &expression) const {
    return expression.kind() == eBoundNodeKind::BoundVariableExpression &&
           isNullSymbol(*static_cast<const BoundVariableExpression &>(expression).Symbol);
}

QString
CEmitter::State::EmitCoercedExpression(const BoundExpression &expression, eSemanticType targetType,
                                       const std::optional<QString> &targetUserDefinedTypeName) {
    const QString text = EmitExpression(expression);
    if ((targetType == eSemanticType::Integer || targetType == eSemanticType::Enum) &&
        isRuntimeConstantReference(expression))
        return text;
    // A number reaching a string is converted to its text, never reinterpreted as a pointer.
    if (targetType == eSemanticType::String && !isNullReference(expression) &&
        (expression.Type == eSemanticType::Boolean || isNumberType(expression.Type)))
        return stringConversion(text, expression.Type);
    if (!requiresCoercion(expression, targetType, targetUserDefinedTypeName))
        return text;
    switch (targetType) {
    case eSemanticType::Boolean:
        return QStringLiteral("((bool)(") + text + QStringLiteral("))");
    case eSemanticType::Integer:
    case eSemanticType::Enum:
        return QStringLiteral("((long long)(") + text + QStringLiteral("))");
    case eSemanticType::Float:
        return QStringLiteral("((float)(") + text + QStringLiteral("))");
    case eSemanticType::String:
        return QStringLiteral("((const char*)(") + text + QStringLiteral("))");
    case eSemanticType::UserDefined:
        return QStringLiteral("((") + SanitizeIdentifier(*targetUserDefinedTypeName) +
               QStringLiteral("*)(") + text + QStringLiteral("))");
    default:
        return text;
    }
}

bool CEmitter::State::requiresCoercion(
    const BoundExpression &expression, eSemanticType targetType,
    const std::optional<QString> &targetUserDefinedTypeName) const {
    const eSemanticType type = expression.Type;
    const bool hasTargetName =
        targetUserDefinedTypeName && !targetUserDefinedTypeName->trimmed().isEmpty();
    switch (targetType) {
    case eSemanticType::Boolean:
        return type != eSemanticType::Boolean;
    case eSemanticType::Integer:
    case eSemanticType::Enum:
        return type != eSemanticType::Integer && type != eSemanticType::Enum &&
               !canEmitAsIntegerWithoutCoercion(expression);
    case eSemanticType::Float:
        return type == eSemanticType::Double;
    case eSemanticType::String:
        return type != eSemanticType::String && type != eSemanticType::Unknown;
    case eSemanticType::UserDefined:
        if (type == eSemanticType::Unknown)
            return hasTargetName;
        return type == eSemanticType::UserDefined && hasTargetName &&
               !(expression.UserDefinedTypeName &&
                 namesEqual(*expression.UserDefinedTypeName, *targetUserDefinedTypeName));
    default:
        return false;
    }
}

QString CEmitter::State::emitStringOperand(const BoundExpression &expression) {
    const QString text = EmitExpression(expression);
    return isNullReference(expression) ? text : stringConversion(text, expression.Type);
}

// A comparison is written without parentheses of its own; as an operand it gets them, so
// "(a < b) + 1" keeps its grouping in C.
QString CEmitter::State::emitOperand(const BoundExpression &expression) {
    const QString text = EmitExpression(expression);
    if (expression.kind() != eBoundNodeKind::BoundBinaryExpression)
        return text;
    const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
    const bool stringComparison =
        binary.Left->Type == eSemanticType::String || binary.Right->Type == eSemanticType::String;
    return isComparison(binary.Operator) && !stringComparison ? u'(' + text + u')' : text;
}

QString CEmitter::State::emitUnaryExpression(const BoundUnaryExpression &expression) {
    const QString operand = emitOperand(*expression.Operand);
    switch (expression.Operator) {
    case eUnaryOperator::Plus:
        return QStringLiteral("(+") + operand + u')';
    case eUnaryOperator::Negate:
        // A space keeps "- -1" from reading as a decrement.
        return (operand.startsWith(u'-') ? QStringLiteral("(- ") : QStringLiteral("(-")) + operand +
               u')';
    case eUnaryOperator::Not:
        return QStringLiteral("(!(") + operand + QStringLiteral("))");
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported unary operator '") +
                                    decimalText(int(expression.Operator)) + u'\'');
    }
}

QString CEmitter::State::emitBinaryExpression(const BoundBinaryExpression &expression) {
    const BoundExpression &left = *expression.Left;
    const BoundExpression &right = *expression.Right;
    const eBinaryOperator op = expression.Operator;
    const auto isIntegral = [](const BoundExpression &operand) {
        return operand.Type == eSemanticType::Integer || operand.Type == eSemanticType::Enum;
    };
    if (op == eBinaryOperator::Power) {
        return QStringLiteral("MorvaneRuntime_Pow(") + EmitExpression(left) + QStringLiteral(", ") +
               EmitExpression(right) + u')';
    }
    if (op == eBinaryOperator::Mod) {
        if (isIntegral(left) && isIntegral(right))
            return emitArithmeticExpression(expression, QStringLiteral("%"));
        return QStringLiteral("(((long long)(") + EmitExpression(left) +
               QStringLiteral(")) % ((long long)(") + EmitExpression(right) + QStringLiteral(")))");
    }
    const bool hasString =
        left.Type == eSemanticType::String || right.Type == eSemanticType::String;
    if (op == eBinaryOperator::Add && (hasString || expression.Type == eSemanticType::String)) {
        return QStringLiteral("MorvaneRuntime_Concat(") + emitStringOperand(left) +
               QStringLiteral(", ") + emitStringOperand(right) + u')';
    }
    if (op == eBinaryOperator::Or || op == eBinaryOperator::And) {
        return u'(' + EmitCoercedExpression(left, eSemanticType::Boolean) + u' ' +
               binaryOperatorText(op) + u' ' +
               EmitCoercedExpression(right, eSemanticType::Boolean) + u')';
    }
    if (isComparison(op) && hasString) {
        const QString arguments =
            emitStringOperand(left) + QStringLiteral(", ") + emitStringOperand(right) + u')';
        switch (op) {
        case eBinaryOperator::Equal:
            return QStringLiteral("MorvaneRuntime_StringEquals(") + arguments;
        case eBinaryOperator::NotEqual:
            return QStringLiteral("!MorvaneRuntime_StringEquals(") + arguments;
        default:
            return QStringLiteral("(MorvaneRuntime_StringCompare(") + arguments + u' ' +
                   binaryOperatorText(op) + QStringLiteral(" 0)");
        }
    }
    if (isComparison(op))
        return emitOperand(left) + u' ' + binaryOperatorText(op) + u' ' + emitOperand(right);
    return emitArithmeticExpression(expression, binaryOperatorText(op));
}

// C computes "7 / 2" in int: an expression typed Double or Float has one operand made
// floating, and integer constant arithmetic is done in long long.
QString CEmitter::State::emitArithmeticExpression(const BoundBinaryExpression &expression,
                                                  const QString &op) {
    QString left = emitOperand(*expression.Left);
    const QString right = emitOperand(*expression.Right);
    const eSemanticType type = expression.ResultType;
    if ((type == eSemanticType::Double || type == eSemanticType::Float) &&
        !isFloatingInC(*expression.Left) && !isFloatingInC(*expression.Right)) {
        left = QStringLiteral("((") + MapType(type, std::nullopt) + QStringLiteral(")(") + left +
               QStringLiteral("))");
    } else if (type == eSemanticType::Integer && isIntInC(*expression.Left) &&
               isIntInC(*expression.Right)) {
        left = QStringLiteral("((long long)(") + left + QStringLiteral("))");
    }
    return u'(' + left + u' ' + op + u' ' + right + u')';
}

bool CEmitter::State::isFloatingInC(const BoundExpression &expression) const {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(expression).Value;
        const double *number = std::get_if<double>(&value);
        return number && !isIntegerText(*number);
    }
    case eBoundNodeKind::BoundUnaryExpression: {
        const auto &unary = static_cast<const BoundUnaryExpression &>(expression);
        return unary.Operator != eUnaryOperator::Not && isFloatingInC(*unary.Operand);
    }
    case eBoundNodeKind::BoundBinaryExpression: {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        switch (binary.Operator) {
        case eBinaryOperator::Power:
            return true;
        case eBinaryOperator::Add:
        case eBinaryOperator::Subtract:
        case eBinaryOperator::Multiply:
        case eBinaryOperator::Divide:
            if (binary.ResultType == eSemanticType::Double ||
                binary.ResultType == eSemanticType::Float)
                return true;
            return binary.ResultType != eSemanticType::String &&
                   (isFloatingInC(*binary.Left) || isFloatingInC(*binary.Right));
        default:
            return false;
        }
    }
    case eBoundNodeKind::BoundVariableExpression:
        if (isNullReference(expression) || isRuntimeConstantReference(expression))
            return false;
        [[fallthrough]];
    default:
        return expression.Type == eSemanticType::Double ||
               expression.Type == eSemanticType::Float || expression.Type == eSemanticType::Unknown;
    }
}

bool CEmitter::State::isIntInC(const BoundExpression &expression) const {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(expression).Value;
        constexpr double intMin = std::numeric_limits<int>::min();
        constexpr double intMax = std::numeric_limits<int>::max();
        if (const qint64 *integer = std::get_if<qint64>(&value))
            return *integer >= intMin && *integer <= intMax;
        if (const double *number = std::get_if<double>(&value))
            return isIntegerText(*number) && *number >= intMin && *number <= intMax;
        return false;
    }
    case eBoundNodeKind::BoundUnaryExpression: {
        const auto &unary = static_cast<const BoundUnaryExpression &>(expression);
        return unary.Operator != eUnaryOperator::Not && isIntInC(*unary.Operand);
    }
    case eBoundNodeKind::BoundVariableExpression:
        // Runtime constants and integer constants written as C enumerators are int.
        return isRuntimeConstantReference(expression) ||
               EnumConstantNames.contains(
                   symbolName(*static_cast<const BoundVariableExpression &>(expression).Symbol));
    default:
        return false;
    }
}

QString CEmitter::State::EmitRequiredObjectExpression(const BoundExpression &expression) {
    const QString typeName = expression.UserDefinedTypeName.value_or(QStringLiteral("Object"));
    return QStringLiteral("((") + sanitizedName(typeName) +
           QStringLiteral("*)MorvaneRuntime_RequireObject(") + EmitExpression(expression) +
           QStringLiteral(", ") + EmitLiteral(typeName) + QStringLiteral(", ") +
           locationArguments() + QStringLiteral("))");
}

QString CEmitter::State::emitMemberAccessExpression(const BoundMemberAccessExpression &expression) {
    if (expression.Target->Type != eSemanticType::UserDefined) {
        throw InvalidOperationError(QStringLiteral("Unsupported member access target type '") +
                                    toString(expression.Target->Type) + u'\'');
    }
    return EmitRequiredObjectExpression(*expression.Target) + QStringLiteral("->") +
           fieldName(*expression.Field);
}

QString CEmitter::State::emitNewExpression(const BoundNewExpression &expression) {
    const QString type = SanitizeIdentifier(expression.TypeName);
    const QString allocation = u'(' + type +
                               QStringLiteral("*)MorvaneRuntime_AllocateObject(sizeof(") + type +
                               QStringLiteral("))");
    if (!hasObjectArrayHelpers(expression.TypeName))
        return allocation;
    return QStringLiteral("MorvaneRuntime_InitializeObject_") + type + u'(' + allocation + u')';
}

bool CEmitter::State::hasObjectArrayHelpers(QStringView typeName) const {
    if (!TypesWithResizableArrayFields.contains(typeName))
        return false;
    for (const TypeSymbol &type : *m_model.Types) {
        if (namesEqual(type.Name, typeName))
            return !type.IsBuiltIn;
    }
    return false;
}

QString CEmitter::State::emitObjectReferenceAddress(const BoundExpression &expression) {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundVariableExpression:
        return u'&' +
               emitVariableExpression(static_cast<const BoundVariableExpression &>(expression));
    case eBoundNodeKind::BoundMemberAccessExpression: {
        const auto &member = static_cast<const BoundMemberAccessExpression &>(expression);
        const QString target =
            member.Target->Type == eSemanticType::UserDefined
                ? QString(EmitRequiredObjectExpression(*member.Target) + QStringLiteral("->"))
                : QString(EmitExpression(*member.Target) + u'.');
        return u'&' + target + fieldName(*member.Field);
    }
    case eBoundNodeKind::BoundIndexExpression:
        return u'&' + emitIndexExpression(static_cast<const BoundIndexExpression &>(expression));
    default:
        throw InvalidOperationError(
            QStringLiteral("System function 'Free' requires a variable, field, or indexed object "
                           "reference target, but found '") +
            toString(expression.kind()) + u'\'');
    }
}

QString CEmitter::State::emitFreeCall(const BoundExpression &objectValue) {
    const std::optional<QString> &typeName = objectValue.UserDefinedTypeName;
    const QString address = emitObjectReferenceAddress(objectValue);
    if (typeName && namesEqual(*typeName, u"TiledMap"))
        return QStringLiteral("MorvaneRuntime_FreeLoadedTiledMap((TiledMap**)") + address + u')';
    const QString free = QStringLiteral("MorvaneRuntime_FreeObject((void**)") + address +
                         QStringLiteral(", ") +
                         EmitLiteral(typeName.value_or(QStringLiteral("Object"))) +
                         QStringLiteral(", ") + locationArguments() + u')';
    const bool isVariableOrField =
        objectValue.kind() == eBoundNodeKind::BoundVariableExpression ||
        objectValue.kind() == eBoundNodeKind::BoundMemberAccessExpression;
    if (!typeName || !isVariableOrField || !hasObjectArrayHelpers(*typeName))
        return free;
    return QStringLiteral("(MorvaneRuntime_FreeObjectArrays_") + SanitizeIdentifier(*typeName) +
           u'(' + EmitRequiredObjectExpression(objectValue) + QStringLiteral("), ") + free + u')';
}

QString CEmitter::State::emitInvocationExpression(const BoundInvocationExpression &expression) {
    const auto reference = boundCast<BoundRoutineReferenceExpression>(expression.Target);
    if (!reference) {
        throw InvalidOperationError(QStringLiteral("Unsupported invocation target '") +
                                    toString(expression.Target->kind()) + u'\'');
    }
    const std::vector<DeclaredSymbol> &parameters = *reference->Symbol->Parameters;
    const auto &arguments = *expression.Arguments;
    const bool matched = parameters.size() == arguments.size();
    QStringList texts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const BoundExpression &argument = *arguments[i];
        if (matched) {
            const DeclaredSymbol &parameter = parameters[i];
            if (parameter.ArrayRank > 0)
                texts += emitArrayArgument(argument, parameter.ArrayRank);
            else
                texts +=
                    EmitCoercedExpression(argument, parameter.Type, parameter.UserDefinedTypeName);
        } else if (const int rank = GetIndexableArrayRank(argument); rank > 0) {
            texts += emitArrayArgument(argument, rank);
        } else {
            texts += EmitExpression(argument);
        }
    }
    return routineName(*reference->Symbol) + u'(' + texts.join(QStringLiteral(", ")) + u')';
}

QString CEmitter::State::emitSystemFunctionCall(const BoundSystemFunctionCallExpression &call) {
    switch (call.Function) {
    case eSystemFunction::ArrayLen:
        return emitArrayLenCall(call);
    case eSystemFunction::Free:
        return emitFreeCall(*call.Arguments->at(0));
    case eSystemFunction::Resize:
        return EmitResizeCall(call);
    case eSystemFunction::LoadImagePixels:
        return emitLoadImagePixelsCall(call);
    case eSystemFunction::UpdateImagePixels:
        return emitUpdateImagePixelsCall(call);
    default:
        break;
    }
    const auto &arguments = *call.Arguments;
    const SystemFunctionSignature *signature = nullptr;
    for (const SystemFunctionSignature &candidate :
         SystemFunctionFacts::GetSignatures(call.Function)) {
        if (candidate.Parameters->size() == arguments.size()) {
            signature = &candidate;
            break;
        }
    }
    QStringList texts;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        texts += signature ? EmitCoercedExpression(*arguments[i], signature->Parameters->at(i).Type)
                           : EmitExpression(*arguments[i]);
    }
    return GetSystemFunctionName(call.Function) + u'(' + texts.join(QStringLiteral(", ")) + u')';
}

QString CEmitter::State::EmitCaseCondition(const QString &selector, eSemanticType selectorType,
                                           const BoundList<BoundCaseItem> &items) {
    const QString selectorText = stringConversion(selector, selectorType);
    const bool selectorIsString = selectorType == eSemanticType::String;
    QStringList conditions;
    for (const auto &item : *items) {
        if (const auto value = boundCast<BoundCaseValue>(item)) {
            const QString text = EmitExpression(*value->Value);
            if (text == selector) {
                conditions += QStringLiteral("true");
            } else if (selectorIsString || value->Value->Type == eSemanticType::String) {
                conditions += QStringLiteral("MorvaneRuntime_StringEquals(") + selectorText +
                              QStringLiteral(", ") + emitStringOperand(*value->Value) + u')';
            } else {
                conditions += selector + QStringLiteral(" == ") + text;
            }
        } else if (const auto range = boundCast<BoundCaseRange>(item)) {
            const auto bound = [&](const BoundExpression &limit, const QString &op) -> QString {
                if (selectorIsString || limit.Type == eSemanticType::String) {
                    return QStringLiteral("(MorvaneRuntime_StringCompare(") + selectorText +
                           QStringLiteral(", ") + emitStringOperand(limit) + QStringLiteral(") ") +
                           op + QStringLiteral(" 0)");
                }
                return selector + u' ' + op + u' ' + EmitExpression(limit);
            };
            conditions += bound(*range->Start, QStringLiteral(">=")) + QStringLiteral(" && ") +
                          bound(*range->End, QStringLiteral("<="));
        } else {
            throwUnsupportedCaseItem(*item);
        }
    }
    return conditions.join(QStringLiteral(" || "));
}

QString CEmitter::State::EmitCoercedLoopCondition(const BoundExpression &condition,
                                                  eDoLoopConditionKind kind) {
    const QString text = EmitCoercedExpression(condition, eSemanticType::Boolean);
    return kind == eDoLoopConditionKind::Until ? QStringLiteral("!(") + text + u')' : text;
}

} // namespace Morvane
