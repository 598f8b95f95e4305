// The C text of bound expressions: operators, coercions, objects and calls.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/NameComparison.h"
#include "syntax/BinaryOperatorFacts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace Morvane {

namespace {

QString runtimeConstantSpelling(QStringView name) {
    // Key and value are the same text: the lookup matches the program's letter case loosely and
    // returns the case that the C header needs. The map is built at the first call and kept; an
    // unknown name gives an empty string.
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
    // A variable that the program declares under the same name fails the first test, so it keeps
    // its own C name.
    return isUndeclaredSymbol(symbol) && RuntimeConstants::Names().contains(symbol.Name);
}

bool isRuntimeConstantReference(const BoundExpression &expression) {
    return expression.kind() == eBoundNodeKind::BoundVariableExpression &&
           isRuntimeConstantSymbol(
               *static_cast<const BoundVariableExpression &>(expression).Symbol);
}

bool isWholeDoubleInInt64Range(double value) {
    // NaN fails the equality and an infinity fails the range, so neither is taken for a whole
    // number.
    return std::trunc(value) == value && value >= -9223372036854775808.0 &&
           value <= 9223372036854775808.0;
}

// Whether EmitLiteral writes the double as digits alone, which C reads as an integer.
bool isIntegerText(double value) {
    // By this test 3.0 is integer text, while 2.5 and 1e15 are not. The C type of a literal is
    // decided from this, so the limit must agree with the one EmitLiteral uses.
    return std::trunc(value) == value && std::fabs(value) < 1e15;
}

bool isNumberType(eSemanticType type) {
    switch (type) {
    case eSemanticType::Integer:
    case eSemanticType::Enum:
    case eSemanticType::Float:
    case eSemanticType::Double:
    // An Unknown type counts as a number, so in a string operation its value goes through
    // MorvaneRuntime_Str.
    case eSemanticType::Unknown:
        return true;
    default:
        return false;
    }
}

// The only operand whose C text begins with a minus sign: every other one begins with a name,
// a bracket, a quote or a '!'.
bool isNegativeNumberLiteral(const BoundExpression &operand) {
    if (operand.kind() != eBoundNodeKind::BoundLiteralExpression)
        return false;
    const LiteralValue &value = static_cast<const BoundLiteralExpression &>(operand).Value;
    if (const qint64 *integer = std::get_if<qint64>(&value))
        return *integer < 0;
    // An infinity is written as a division in brackets; -0.0 as 0.
    const double *number = std::get_if<double>(&value);
    return number && std::isfinite(*number) && *number < 0;
}

bool isIntegral(const BoundExpression &operand) {
    return operand.Type == eSemanticType::Integer || operand.Type == eSemanticType::Enum;
}

bool isStringConcatenation(const BoundBinaryExpression &expression) {
    // One String side is enough, so a number added to a string is a join and not a sum. The result
    // type is tested as well, for operands whose own types do not show it.
    return expression.Operator == eBinaryOperator::Add &&
           (expression.Left->Type == eSemanticType::String ||
            expression.Right->Type == eSemanticType::String ||
            expression.Type == eSemanticType::String);
}

// Written "(L op R)" with C's own operator: arithmetic on numbers, and Mod on integers.
bool isInfixArithmetic(const BoundBinaryExpression &expression) {
    // A Mod with a floating operand is not infix, because both its sides need casts. A division
    // that needs the runtime's check still counts here; emitArithmeticExpression sorts it out when
    // it looks for a chain.
    switch (expression.Operator) {
    case eBinaryOperator::Add:
        return !isStringConcatenation(expression);
    case eBinaryOperator::Subtract:
    case eBinaryOperator::Multiply:
    case eBinaryOperator::Divide:
        return true;
    case eBinaryOperator::Mod:
        return isIntegral(*expression.Left) && isIntegral(*expression.Right);
    default:
        return false;
    }
}

bool isAdditive(eBinaryOperator op) {
    return op == eBinaryOperator::Add || op == eBinaryOperator::Subtract;
}

// A chain of more operands than this, one bracket per operand, would soon pass the 256 nested
// brackets that clang takes: it is written flat, or for concatenation in halves.
constexpr std::size_t LongChainLength = 64;

// The left operand when C reads it the same without its parentheses, the previous link of a
// left-deep chain ("a - b + c", "a Or b Or c"): C groups an operator with the one on its left
// of the same precedence, and Or and And with themselves.
const BoundBinaryExpression *chainedLeftOperand(const BoundBinaryExpression &expression) {
    // Only the left side is examined: "a - (b - c)" has its nested operation on the right, where
    // dropping the parentheses would change the result.
    if (expression.Left->kind() != eBoundNodeKind::BoundBinaryExpression)
        return nullptr;
    const auto &left = static_cast<const BoundBinaryExpression &>(*expression.Left);
    // For "a - b + c" both operators are additive, so the subtraction is returned as the previous
    // link. For "a * b + c" the levels differ and the product keeps its parentheses. Outside infix
    // arithmetic the two operators must be identical, so an And inside an Or ends the chain.
    const bool sameLevel = isInfixArithmetic(expression)
                               ? isInfixArithmetic(left) &&
                                     isAdditive(left.Operator) == isAdditive(expression.Operator)
                               : left.Operator == expression.Operator;
    return sameLevel ? &left : nullptr;
}

bool isLongChain(const BoundBinaryExpression &expression) {
    // A binary node has two operands and each further link adds one, so 64 operands are still
    // short and 65 are long. Counting stops at that point, which bounds the cost of asking again
    // at each level of a deep tree.
    std::size_t operands = 2;
    for (const BoundBinaryExpression *link = chainedLeftOperand(expression); link;
         link = chainedLeftOperand(*link)) {
        if (++operands > LongChainLength)
            return true;
    }
    return false;
}

QStringView binaryOperatorText(eBinaryOperator op) {
    const QStringView spelling = binaryOperatorFacts(op).CSpelling;
    // An operator without a C spelling raises an error here instead of leaving a gap in the C
    // text. Power never gets this far from emitBinaryExpression, which turns it into a runtime
    // call first.
    if (spelling.isEmpty())
        throw InvalidOperationError(QStringLiteral("Unsupported binary operator '") +
                                    decimalText(int(op)) + u'\'');
    return spelling;
}

// This spares a cast where the value is already whole: 5.0 and -(+5.0) pass, since signs are
// looked through down to the literal, while 2.5 fails and is cast. Operands other than signed
// literals are refused, because their value is not known here.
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

// The text around a number or truth value that a string operation needs.
struct StringConversion {
    // The views point at string literals, which live as long as the program, so the struct can be
    // copied and returned freely.
    QStringView Prefix;
    QStringView Suffix;
};

// A truth value x becomes ((x) ? "True" : "False") and a number becomes MorvaneRuntime_Str(x). For
// other types both parts are empty, so callers can wrap without asking whether a conversion is
// needed.
StringConversion stringConversion(eSemanticType type) {
    if (type == eSemanticType::Boolean)
        return {u"((", u") ? \"True\" : \"False\")"};
    if (isNumberType(type))
        return {u"MorvaneRuntime_Str(", u")"};
    return {};
}

} // namespace

// A program has few files and names them in every hook and check.
QString CEmitter::State::fileNameLiteral(const QString &fileName) const {
    // The literal for a file name is built at its first use and then reused, so the escaping in
    // EmitLiteral is done once per name.
    auto known = m_fileNameLiterals.constFind(fileName);
    if (known == m_fileNameLiterals.cend())
        known = m_fileNameLiterals.insert(fileName, EmitLiteral(fileName));
    return *known;
}

const QString &CEmitter::State::locationArguments() const {
    // The text is rebuilt when CurrentLocation differs from the one it was built for. The empty
    // test covers the first call, when the stored location could equal the current one before
    // there is any text.
    if (m_locationArguments.isEmpty() || !(m_locationArgumentsOf == CurrentLocation)) {
        m_locationArgumentsOf = CurrentLocation;
        m_locationArguments = fileNameLiteral(CurrentLocation.FileName) % QStringLiteral(", ") %
                              Decimal(CurrentLocation.LineNumber) % QStringLiteral(", ") %
                              Decimal(CurrentLocation.ColumnNumber);
    }
    // The reference is to the cached member, so it must be used up before CurrentLocation changes
    // and this method runs again.
    return m_locationArguments;
}

QString CEmitter::State::EmitExpression(const BoundExpression &expression) {
    QString text;
    // The overload with an output string appends to it, so nested expressions grow one string.
    // This form is for callers that need the text by itself.
    EmitExpression(text, expression);
    return text;
}

void CEmitter::State::EmitExpression(QString &out, const BoundExpression &expression) {
    // This is the centre of the recursion: the emit methods called from here come back for their
    // operands. A new node kind needs a case, or it ends in the exception at the bottom.
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression:
        EmitLiteral(out, static_cast<const BoundLiteralExpression &>(expression).Value);
        return;
    case eBoundNodeKind::BoundVariableExpression:
        emitVariableExpression(out, static_cast<const BoundVariableExpression &>(expression));
        return;
    case eBoundNodeKind::BoundRoutineReferenceExpression:
        out +=
            routineName(*static_cast<const BoundRoutineReferenceExpression &>(expression).Symbol);
        return;
    case eBoundNodeKind::BoundSystemFunctionReferenceExpression:
        out += GetSystemFunctionName(
            static_cast<const BoundSystemFunctionReferenceExpression &>(expression).Function);
        return;
    case eBoundNodeKind::BoundEnumMemberExpression: {
        const auto &member = static_cast<const BoundEnumMemberExpression &>(expression);
        // The two names are cleaned separately and joined, so member Red of enum Color is written
        // Color_Red. The C enumerators must be declared under the same form.
        out +=
            SanitizeIdentifier(member.Enum->Name) % u'_' % SanitizeIdentifier(member.Member->Name);
        return;
    }
    case eBoundNodeKind::BoundMemberAccessExpression:
        emitMemberAccessExpression(out,
                                   static_cast<const BoundMemberAccessExpression &>(expression));
        return;
    case eBoundNodeKind::BoundIndexExpression:
        emitIndexExpression(out, static_cast<const BoundIndexExpression &>(expression));
        return;
    case eBoundNodeKind::BoundNewExpression:
        emitNewExpression(out, static_cast<const BoundNewExpression &>(expression));
        return;
    case eBoundNodeKind::BoundInvocationExpression:
        emitInvocationExpression(out, static_cast<const BoundInvocationExpression &>(expression));
        return;
    case eBoundNodeKind::BoundSystemFunctionCallExpression:
        emitSystemFunctionCall(out,
                               static_cast<const BoundSystemFunctionCallExpression &>(expression));
        return;
    case eBoundNodeKind::BoundUnaryExpression:
        emitUnaryExpression(out, static_cast<const BoundUnaryExpression &>(expression));
        return;
    case eBoundNodeKind::BoundBinaryExpression:
        emitBinaryExpression(out, static_cast<const BoundBinaryExpression &>(expression));
        return;
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported bound expression '") +
                                    toString(expression.kind()) + u'\'');
    }
}

void CEmitter::State::emitVariableExpression(QString &out,
                                             const BoundVariableExpression &expression) {
    const DeclaredSymbol &symbol = *expression.Symbol;
    // Null is tested first, then the runtime constants; only a symbol that is neither is written
    // under its own C name.
    if (isNullSymbol(symbol))
        out += u"NULL";
    // The header spells them; a program may write them in any letter case.
    else if (isRuntimeConstantSymbol(symbol))
        out += runtimeConstantSpelling(symbol.Name);
    else
        out += symbolName(symbol);
}

bool CEmitter::State::isNullReference(const BoundExpression &expression) const {
    // Null is a variable expression bound to a special symbol, not a literal. Callers ask for it
    // before they use the expression's type, which says nothing useful about null.
    return expression.kind() == eBoundNodeKind::BoundVariableExpression &&
           isNullSymbol(*static_cast<const BoundVariableExpression &>(expression).Symbol);
}

QString
CEmitter::State::EmitCoercedExpression(const BoundExpression &expression, eSemanticType targetType,
                                       const std::optional<QString> &targetUserDefinedTypeName) {
    QString text;
    EmitCoercedExpression(text, expression, targetType, targetUserDefinedTypeName);
    return text;
}

void CEmitter::State::EmitCoercedExpression(
    QString &out, const BoundExpression &expression, eSemanticType targetType,
    const std::optional<QString> &targetUserDefinedTypeName) {
    const auto wrapped = [&](QStringView prefix, QStringView suffix) {
        out += prefix;
        EmitExpression(out, expression);
        out += suffix;
    };
    // Runtime constants are integers in C already, so they go out bare, whatever type the
    // expression carries.
    if ((targetType == eSemanticType::Integer || targetType == eSemanticType::Enum) &&
        isRuntimeConstantReference(expression))
        return EmitExpression(out, expression);
    // A number reaching a string is converted to its text, never reinterpreted as a pointer.
    if (targetType == eSemanticType::String && !isNullReference(expression) &&
        (expression.Type == eSemanticType::Boolean || isNumberType(expression.Type))) {
        // This has to come before the coercion test below, which would put a pointer cast around a
        // Boolean or an Integer. Null is kept out above, so it stays NULL and is not turned into
        // text.
        const StringConversion conversion = stringConversion(expression.Type);
        return wrapped(conversion.Prefix, conversion.Suffix);
    }
    // A target without a rule, such as Double, also leaves here, and C converts the value by
    // itself.
    if (!requiresCoercion(expression, targetType, targetUserDefinedTypeName))
        return EmitExpression(out, expression);
    switch (targetType) {
    case eSemanticType::Boolean:
        // C's cast to bool makes a nonzero value true, so 0.5 becomes true where an integer cast
        // would cut it to 0.
        return wrapped(u"((bool)(", u"))");
    case eSemanticType::Integer:
    case eSemanticType::Enum:
        // The exact form is tried first. When it declines it has written nothing to out, so the
        // plain cast can follow; when it succeeds its text already contains the cast as a
        // fallback.
        if (tryEmitExactInteger(out, expression))
            return;
        return wrapped(u"((long long)(", u"))");
    case eSemanticType::Float:
        return wrapped(u"((float)(", u"))");
    case eSemanticType::String:
        return wrapped(u"((const char*)(", u"))");
    case eSemanticType::UserDefined:
        // The name can be dereferenced without a test because requiresCoercion answers yes for a
        // UserDefined target only when a non-blank name is present.
        out += QStringLiteral("((") %
               SanitizeIdentifier(declaredTypeName(*targetUserDefinedTypeName)) %
               QStringLiteral("*)(");
        EmitExpression(out, expression);
        out += u"))";
        return;
    // Targets not named above never require coercion and have left the method already, so this
    // branch only completes the switch.
    default:
        return EmitExpression(out, expression);
    }
}

bool CEmitter::State::requiresCoercion(
    const BoundExpression &expression, eSemanticType targetType,
    const std::optional<QString> &targetUserDefinedTypeName) const {
    const eSemanticType type = expression.Type;
    // A name made of blanks counts as no name, since a cast to it would not be valid C.
    const bool hasTargetName =
        targetUserDefinedTypeName && !targetUserDefinedTypeName->trimmed().isEmpty();
    switch (targetType) {
    case eSemanticType::Boolean:
        return type != eSemanticType::Boolean;
    case eSemanticType::Integer:
    case eSemanticType::Enum:
        // Integer and Enum mix freely. Other types are cast unless the expression is a whole
        // literal, perhaps with signs before it.
        return type != eSemanticType::Integer && type != eSemanticType::Enum &&
               !canEmitAsIntegerWithoutCoercion(expression);
    case eSemanticType::Float:
        // Only the narrowing from Double is spelled out; an Integer reaches a float through C's
        // own conversion.
        return type == eSemanticType::Double;
    case eSemanticType::String:
        // When EmitCoercedExpression asks, an Unknown value that gets this far is null, because
        // the others were converted to text before. NULL needs no cast to a string.
        return type != eSemanticType::String && type != eSemanticType::Unknown;
    case eSemanticType::UserDefined:
        // An Unknown value such as null takes the target's type if there is one to name.
        if (type == eSemanticType::Unknown)
            return hasTargetName;
        // Two objects of the same type, compared by namesEqual, need no cast. An expression that
        // carries no type name of its own does get one.
        return type == eSemanticType::UserDefined && hasTargetName &&
               !(expression.UserDefinedTypeName &&
                 namesEqual(*expression.UserDefinedTypeName, *targetUserDefinedTypeName));
    default:
        return false;
    }
}

void CEmitter::State::emitStringOperand(QString &out, const BoundExpression &expression) {
    // Null has to leave before the conversion is chosen, or an Unknown type would wrap it in
    // MorvaneRuntime_Str. Unlike EmitCoercedExpression, this method puts no pointer cast around
    // other types.
    if (isNullReference(expression))
        return EmitExpression(out, expression);
    const StringConversion conversion = stringConversion(expression.Type);
    out += conversion.Prefix;
    EmitExpression(out, expression);
    out += conversion.Suffix;
}

// A comparison is written without parentheses of its own; as an operand it gets them, so
// "(a < b) + 1" keeps its grouping in C.
void CEmitter::State::emitOperand(QString &out, const BoundExpression &expression) {
    bool grouped = false;
    if (expression.kind() == eBoundNodeKind::BoundBinaryExpression) {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        // String comparisons are left out because they come as a runtime call, or in brackets of
        // their own when they test an order. Arithmetic and logical expressions bring their
        // brackets too, so a plain comparison is the one binary form that needs them added here.
        const bool stringComparison = binary.Left->Type == eSemanticType::String ||
                                      binary.Right->Type == eSemanticType::String;
        grouped = isComparisonOperator(binary.Operator) && !stringComparison;
    }
    if (grouped)
        out += u'(';
    EmitExpression(out, expression);
    if (grouped)
        out += u')';
}

void CEmitter::State::emitUnaryExpression(QString &out, const BoundUnaryExpression &expression) {
    switch (expression.Operator) {
    case eUnaryOperator::Plus:
        out += u"(+";
        emitOperand(out, *expression.Operand);
        out += u')';
        return;
    case eUnaryOperator::Negate:
        // A space keeps "- -1" from reading as a decrement.
        out += isNegativeNumberLiteral(*expression.Operand) ? QStringView(u"(- ") : u"(-";
        emitOperand(out, *expression.Operand);
        out += u')';
        return;
    case eUnaryOperator::Not:
        // The inner brackets are needed because C's "!" binds tighter than a comparison: without
        // them "!a == b" would negate a alone.
        out += u"(!(";
        emitOperand(out, *expression.Operand);
        out += u"))";
        return;
    default: {
        // The operand's text is thrown away. Emitting it lets an unsupported part inside the
        // operand raise its own error before this operator is reported.
        QString operand;
        emitOperand(operand, *expression.Operand);
        throw InvalidOperationError(QStringLiteral("Unsupported unary operator '") +
                                    decimalText(int(expression.Operator)) + u'\'');
    }
    }
}

void CEmitter::State::emitBinaryExpression(QString &out, const BoundBinaryExpression &expression) {
    // The tests below run from the special to the general, and their order matters. Power and
    // checked divisions become runtime calls, a join has to be caught before Add is taken for
    // arithmetic, and what is left at the end uses C's own operator.
    const BoundExpression &left = *expression.Left;
    const BoundExpression &right = *expression.Right;
    const eBinaryOperator op = expression.Operator;
    if (op == eBinaryOperator::Power) {
        out += u"MorvaneRuntime_Pow(";
        // Function arguments are separated by commas, so the operands can go without the grouping
        // brackets that emitOperand adds.
        EmitExpression(out, left);
        out += u", ";
        EmitExpression(out, right);
        out += u')';
        return;
    }
    // This comes before the Mod branch, so a Mod that reaches the code below has an integer
    // literal other than 0 and -1 as its divisor and can use "%" directly.
    if (isCheckedIntegerDivision(expression))
        return emitCheckedIntegerDivision(out, expression);
    if (op == eBinaryOperator::Mod) {
        if (isIntegral(left) && isIntegral(right))
            return emitArithmeticExpression(out, expression, u"%");
        // C's "%" accepts integers only, so both sides are cut to long long first: 7.9 Mod 4 is
        // computed as 7 % 4 and gives 3.
        out += u"(((long long)(";
        EmitExpression(out, left);
        out += u")) % ((long long)(";
        EmitExpression(out, right);
        out += u")))";
        return;
    }
    if (isStringConcatenation(expression)) {
        // The chain's operands, from the innermost left one.
        std::vector<const BoundExpression *> parts;
        const BoundExpression *rest = &expression;
        // For a + b + c the tree is (a + b) + c, so the loop collects c, then b, and a is added
        // last; the reversal restores the reading order. In 1 + 2 + "x" the left part is a sum of
        // numbers, so the loop stops there and the sum is kept whole as one operand.
        while (rest->kind() == eBoundNodeKind::BoundBinaryExpression &&
               isStringConcatenation(static_cast<const BoundBinaryExpression &>(*rest))) {
            const auto &link = static_cast<const BoundBinaryExpression &>(*rest);
            parts.push_back(link.Right.get());
            rest = link.Left.get();
        }
        parts.push_back(rest);
        std::reverse(parts.begin(), parts.end());
        emitConcatenation(out, parts);
        return;
    }
    const bool hasString =
        left.Type == eSemanticType::String || right.Type == eSemanticType::String;
    // Or and And are settled before the string test, because a String operand there is coerced to
    // Boolean and not compared as text.
    if (op == eBinaryOperator::Or || op == eBinaryOperator::And)
        return emitLogicalExpression(out, expression);
    // In C these operators would compare the pointers of two strings, not their characters, so the
    // runtime compares them.
    if (isComparisonOperator(op) && hasString) {
        switch (op) {
        case eBinaryOperator::Equal:
            out += u"MorvaneRuntime_StringEquals(";
            break;
        case eBinaryOperator::NotEqual:
            out += u"!MorvaneRuntime_StringEquals(";
            break;
        default:
            // An ordering is tested against zero: a < b becomes (MorvaneRuntime_StringCompare(a,
            // b) < 0). The bracket opened here is closed together with the " 0)" written after the
            // call.
            out += u"(MorvaneRuntime_StringCompare(";
            break;
        }
        // One side may be a number or a truth value; it is converted to text first, so 5 = "5"
        // compares two strings.
        emitStringOperand(out, left);
        out += u", ";
        emitStringOperand(out, right);
        out += u')';
        if (op != eBinaryOperator::Equal && op != eBinaryOperator::NotEqual)
            out += u' ' % binaryOperatorText(op) % QStringLiteral(" 0)");
        return;
    }
    if (isComparisonOperator(op)) {
        // When this returns false nothing has been written, so the plain comparison can be written
        // into the same string.
        if (tryEmitExactComparison(out, expression, binaryOperatorText(op)))
            return;
        emitOperand(out, left);
        out += u' ' % binaryOperatorText(op) % u' ';
        emitOperand(out, right);
        return;
    }
    emitArithmeticExpression(out, expression, binaryOperatorText(op));
}

// C leaves an integer division by zero undefined, and traps on the smallest integer divided by
// -1: unless the divisor is a literal that can do neither, the runtime divides and checks.
bool CEmitter::State::isCheckedIntegerDivision(const BoundBinaryExpression &expression) const {
    const eSemanticType type = expression.Type;
    // Mod counts whatever its operands' types, as they are cut to long long. A Divide counts only
    // if neither its result type nor its operands make it floating in C, since a floating division
    // by zero does not trap in the same way.
    const bool dividesIntegers =
        expression.Operator == eBinaryOperator::Mod ||
        (expression.Operator == eBinaryOperator::Divide && type != eSemanticType::Double &&
         type != eSemanticType::Float && !isFloatingInC(*expression.Left) &&
         !isFloatingInC(*expression.Right));
    qint64 divisor = 0;
    // With n / 2 the divisor is known and harmless, so C divides directly. With n / 0, n / -1 or n
    // / m the call to the runtime stays.
    return dividesIntegers &&
           !(TryGetIntegerLiteral(*expression.Right, divisor) && divisor != 0 && divisor != -1);
}

void CEmitter::State::emitCheckedIntegerDivision(QString &out,
                                                 const BoundBinaryExpression &expression) {
    // Both operands are coerced because the helpers work on integers. The position comes from
    // CurrentLocation, which must still be that of the code being written.
    out += expression.Operator == eBinaryOperator::Mod
               ? QStringView(u"MorvaneRuntime_ModInteger(")
               : QStringView(u"MorvaneRuntime_DivideInteger(");
    EmitCoercedExpression(out, *expression.Left, eSemanticType::Integer);
    out += u", ";
    EmitCoercedExpression(out, *expression.Right, eSemanticType::Integer);
    out += u", " % locationArguments() % u')';
}

// The operands of a chain of concatenations, left to right, each call joining the text so far
// with the next operand. Concatenation is associative, so a long chain is joined in halves and
// its calls nest by the logarithm of its length; the operands keep their order.
void CEmitter::State::emitConcatenation(QString &out,
                                        std::span<const BoundExpression *const> parts) {
    if (parts.size() > LongChainLength) {
        // The first half takes the extra operand: 65 parts are split into 33 and 32. Neither half
        // can be empty, which the call to front() below relies on.
        const std::size_t half = (parts.size() + 1) / 2;
        out += u"MorvaneRuntime_Concat(";
        emitConcatenation(out, parts.first(half));
        out += u", ";
        emitConcatenation(out, parts.subspan(half));
        out += u')';
        return;
    }
    // One call is opened for each operand after the first, and the loop below closes one after
    // each of them. For a, b, c this gives MorvaneRuntime_Concat(MorvaneRuntime_Concat(a, b), c).
    for (std::size_t i = 1; i < parts.size(); ++i)
        out += u"MorvaneRuntime_Concat(";
    emitStringOperand(out, *parts.front());
    for (const BoundExpression *part : parts.subspan(1)) {
        out += u", ";
        emitStringOperand(out, *part);
        out += u')';
    }
}

void CEmitter::State::emitLogicalExpression(QString &out, const BoundBinaryExpression &expression,
                                            bool inFlatChain) {
    const BoundBinaryExpression *link = chainedLeftOperand(expression);
    // The length is checked at the outermost link. Deeper links are told that they are inside a
    // flat chain, which keeps them from counting again and from adding brackets.
    const bool flat = link && (inFlatChain || isLongChain(expression));
    if (!inFlatChain)
        out += u'(';
    // The recursion goes down the left side until there is no further link; the innermost level
    // writes the first operand, and each level on the way back adds its operator and its right
    // operand.
    if (flat)
        emitLogicalExpression(out, *link, true);
    else
        EmitCoercedExpression(out, *expression.Left, eSemanticType::Boolean);
    out += u' ' % binaryOperatorText(expression.Operator) % u' ';
    // A comparison arrives here without brackets, which is fine because C binds comparisons
    // tighter than the operators written here.
    EmitCoercedExpression(out, *expression.Right, eSemanticType::Boolean);
    if (!inFlatChain)
        out += u')';
}

// C computes "7 / 2" in int: an expression typed Double or Float has one operand made
// floating, and integer constant arithmetic is done in long long.
void CEmitter::State::emitArithmeticExpression(QString &out,
                                               const BoundBinaryExpression &expression,
                                               QStringView op, bool inFlatChain) {
    const eSemanticType type = expression.Type;
    QStringView cast;
    // One floating operand is enough, since C then converts the other. For 7 / 2 typed Double this
    // gives ((double)(7)) / 2, which is 3.5; without the cast C would give 3.
    if ((type == eSemanticType::Double || type == eSemanticType::Float) &&
        !isFloatingInC(*expression.Left) && !isFloatingInC(*expression.Right)) {
        cast = type == eSemanticType::Double ? QStringView(u"((double)(") : u"((float)(";
    } else if (type == eSemanticType::Integer && isIntInC(*expression.Left) &&
               isIntInC(*expression.Right)) {
        // Without this, 2000000000 * 2 would be computed in int and overflow. With the left
        // operand as long long it gives 4000000000.
        cast = u"((long long)(";
    }
    // A checked division keeps its runtime call, so a chain is not flattened through it.
    const BoundBinaryExpression *link = chainedLeftOperand(expression);
    // Dropping the link sends the left operand through emitOperand, which leads back to
    // emitBinaryExpression and so to the runtime call.
    if (link && isCheckedIntegerDivision(*link))
        link = nullptr;
    const bool flat = link && (inFlatChain || isLongChain(expression));
    if (!inFlatChain)
        out += u'(';
    out += cast;
    // The link's own operator is passed down, so mixed chains come out right: for "a - b + c" the
    // inner level writes the minus and this level the plus.
    if (flat)
        emitArithmeticExpression(out, *link, binaryOperatorText(link->Operator), true);
    else
        emitOperand(out, *expression.Left);
    // The two brackets opened by the cast close here, around the whole left part. In a flat chain
    // the cast thus covers all that the deeper links wrote.
    if (!cast.isEmpty())
        out += u"))";
    out += u' ' % op % u' ';
    emitOperand(out, *expression.Right);
    if (!inFlatChain)
        out += u')';
}
bool CEmitter::State::isFloatingInC(const BoundExpression &expression) const {
    // The question is what C makes of the emitted text, which can differ from the type in the
    // language. The casts and the division checks depend on the answer, so this must be kept in
    // step with what the emit methods write.
    switch (expression.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(expression).Value;
        const double *number = std::get_if<double>(&value);
        // A literal such as 2.0 is typed Double but written as 2, which C reads as an integer.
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
            // emitArithmeticExpression gives a Double or Float result a cast unless an operand is
            // floating already, so such an expression is floating in C either way.
            if (binary.Type == eSemanticType::Double || binary.Type == eSemanticType::Float)
                return true;
            // For the remaining types C's own rule decides: one floating operand makes the result
            // floating. A string join is ruled out because its value is a pointer.
            return binary.Type != eSemanticType::String &&
                   (isFloatingInC(*binary.Left) || isFloatingInC(*binary.Right));
        // Mod, comparisons and the logical operators have integer results in C, even when their
        // operands are floating.
        default:
            return false;
        }
    }
    case eBoundNodeKind::BoundVariableExpression:
        // These are written as NULL or as integers, so they must be caught before the type test
        // below, where an Unknown type would make them count as floating.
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
        // The limits are held as doubles so that both kinds of literal can be compared with them;
        // a double represents the range of int exactly. The literal 2147483648 falls outside, and
        // C already gives it a wider type.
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
        // A sign leaves an int an int, so -5 is judged by its 5.
        return unary.Operator != eUnaryOperator::Not && isIntInC(*unary.Operand);
    }
    case eBoundNodeKind::BoundVariableExpression:
        // Runtime constants and integer constants written as C enumerators are int.
        return isRuntimeConstantReference(expression) ||
               EnumConstantNames.contains(
                   symbolName(*static_cast<const BoundVariableExpression &>(expression).Symbol));
    // Nested arithmetic is not int: in 2 * 3 + 4 the product gets the long long cast, so the sum
    // is wide enough without a second one.
    default:
        return false;
    }
}

void CEmitter::State::EmitRequiredObjectExpression(QString &out,
                                                   const BoundExpression &expression) {
    // An expression without a type name is treated as Object, both in the cast and in the name
    // handed to the runtime.
    const QString typeName =
        declaredTypeName(expression.UserDefinedTypeName.value_or(QStringLiteral("Object")));
    // For n of type Node this gives ((Node*)MorvaneRuntime_RequireObject(n, "Node", ...)), with
    // the position as the last arguments. The object's text appears once, so a call inside it runs
    // once. The outer brackets let "->" follow directly.
    out += QStringLiteral("((") % sanitizedName(typeName) %
           QStringLiteral("*)MorvaneRuntime_RequireObject(");
    EmitExpression(out, expression);
    out += u", ";
    EmitLiteral(out, typeName);
    out += u", " % locationArguments() % QStringLiteral("))");
}

void CEmitter::State::emitMemberAccessExpression(QString &out,
                                                 const BoundMemberAccessExpression &expression) {
    if (expression.Target->Type != eSemanticType::UserDefined) {
        throw InvalidOperationError(QStringLiteral("Unsupported member access target type '") +
                                    toString(expression.Target->Type) + u'\'');
    }
    // In a.b.c the target a.b is itself a member access, so the checks nest: a is checked before b
    // is read, and b before c.
    EmitRequiredObjectExpression(out, *expression.Target);
    out += u"->" % fieldName(*expression.Field);
}

void CEmitter::State::emitNewExpression(QString &out, const BoundNewExpression &expression) {
    const QString type = SanitizeIdentifier(declaredTypeName(expression.TypeName));
    // For a type with resizable array fields the new storage is passed through that type's
    // initialize helper. The helper's result is the value of the whole expression, so it has to
    // return the object.
    const bool initialized = hasObjectArrayHelpers(expression.TypeName);
    if (initialized)
        out += QStringLiteral("MorvaneRuntime_InitializeObject_") % type % u'(';
    out += u'(' % type % QStringLiteral("*)MorvaneRuntime_AllocateObject(sizeof(") % type %
           QStringLiteral("))");
    if (initialized)
        out += u')';
}

bool CEmitter::State::hasObjectArrayHelpers(QStringView typeName) const {
    // Both the creation and the freeing of an object ask this, so the helpers they call must exist
    // for the same set of types. A built-in type has none, and a name that is not in the model
    // gives false.
    if (!TypesWithResizableArrayFields.contains(typeName))
        return false;
    for (const TypeSymbol &type : *m_model.Types) {
        if (namesEqual(type.Name, typeName))
            return !type.IsBuiltIn;
    }
    return false;
}

QString CEmitter::State::emitObjectReferenceAddress(const BoundExpression &expression) {
    // What is taken is the address of the reference, not of the object, so that the runtime can
    // reach the variable itself.
    QString address = QStringLiteral("&");
    switch (expression.kind()) {
    case eBoundNodeKind::BoundVariableExpression:
        emitVariableExpression(address, static_cast<const BoundVariableExpression &>(expression));
        return address;
    case eBoundNodeKind::BoundMemberAccessExpression: {
        const auto &member = static_cast<const BoundMemberAccessExpression &>(expression);
        // "->" binds tighter than the leading "&", so the result is the address of the field
        // inside the checked object.
        if (member.Target->Type == eSemanticType::UserDefined) {
            EmitRequiredObjectExpression(address, *member.Target);
            address += u"->";
        } else {
            EmitExpression(address, *member.Target);
            address += u'.';
        }
        address += fieldName(*member.Field);
        return address;
    }
    case eBoundNodeKind::BoundIndexExpression:
        emitIndexExpression(address, static_cast<const BoundIndexExpression &>(expression));
        return address;
    default:
        // Other expressions, such as the result of a call, have no storage whose address could be
        // passed.
        throw InvalidOperationError(
            QStringLiteral("System function 'Free' requires a variable, field, or indexed object "
                           "reference target, but found '") +
            toString(expression.kind()) + u'\'');
    }
}

void CEmitter::State::emitFreeCall(QString &out, const BoundExpression &objectValue) {
    const std::optional<QString> typeName = declaredTypeName(objectValue.UserDefinedTypeName);
    // The address is built before anything is added to out, so an unsupported target throws while
    // out is still unchanged.
    const QString address = emitObjectReferenceAddress(objectValue);
    // A TiledMap is released by its own runtime function, and the general path below is skipped.
    if (typeName && namesEqual(*typeName, u"TiledMap")) {
        out += QStringLiteral("MorvaneRuntime_FreeLoadedTiledMap((TiledMap**)") % address % u')';
        return;
    }
    const bool isVariableOrField =
        objectValue.kind() == eBoundNodeKind::BoundVariableExpression ||
        objectValue.kind() == eBoundNodeKind::BoundMemberAccessExpression;
    const bool freesArrays = typeName && isVariableOrField && hasObjectArrayHelpers(*typeName);
    // The comma operator makes two calls into one expression and fixes their order: the arrays
    // held in the object's fields go first, because the fields cannot be read once the object is
    // freed. The bracket opened here is closed at the end.
    if (freesArrays) {
        out += QStringLiteral("(MorvaneRuntime_FreeObjectArrays_") % SanitizeIdentifier(*typeName) %
               u'(';
        EmitRequiredObjectExpression(out, objectValue);
        out += u"), ";
    }
    out += QStringLiteral("MorvaneRuntime_FreeObject((void**)") % address % u", ";
    EmitLiteral(out, typeName.value_or(QStringLiteral("Object")));
    out += u", " % locationArguments() % u')';
    if (freesArrays)
        out += u')';
}

void CEmitter::State::emitInvocationExpression(QString &out,
                                               const BoundInvocationExpression &expression) {
    // Only a direct reference to a routine can be called; other targets end in the exception.
    const auto reference = boundCast<BoundRoutineReferenceExpression>(expression.Target);
    if (!reference) {
        throw InvalidOperationError(QStringLiteral("Unsupported invocation target '") +
                                    toString(expression.Target->kind()) + u'\'');
    }
    const std::vector<DeclaredSymbol> &parameters = *reference->Symbol->Parameters;
    const auto &arguments = *expression.Arguments;
    // Parameters guide the coercion only if the counts agree. Otherwise the arguments are written
    // by their own types, so the loop cannot read past the end of the parameter list.
    const bool matched = parameters.size() == arguments.size();
    out += routineName(*reference->Symbol) % u'(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const BoundExpression &argument = *arguments[i];
        if (i > 0)
            out += u", ";
        if (matched) {
            const DeclaredSymbol &parameter = parameters[i];
            // The callee's C signature holds a pointer and one length per dimension, so an array
            // argument has to supply them all and not the name alone.
            if (parameter.ArrayRank > 0)
                emitArrayArgument(out, argument, parameter.ArrayRank);
            else
                EmitCoercedExpression(out, argument, parameter.Type, parameter.UserDefinedTypeName);
        } else if (const int rank = GetIndexableArrayRank(argument); rank > 0) {
            // Without a matching parameter the rank comes from the argument itself.
            emitArrayArgument(out, argument, rank);
        } else {
            EmitExpression(out, argument);
        }
    }
    out += u')';
}

void CEmitter::State::emitSystemFunctionCall(QString &out,
                                             const BoundSystemFunctionCallExpression &call) {
    // These functions need more than a coerced list of arguments, such as the address of a
    // variable, so they have emitters of their own.
    switch (call.Function) {
    case eSystemFunction::ArrayLen:
        return emitArrayLenCall(out, call);
    case eSystemFunction::Free:
        return emitFreeCall(out, *call.Arguments->at(0));
    case eSystemFunction::Resize:
        return EmitResizeCall(out, call);
    case eSystemFunction::LoadImagePixels:
        return emitLoadImagePixelsCall(out, call);
    case eSystemFunction::UpdateImagePixels:
        return emitUpdateImagePixelsCall(out, call);
    default:
        break;
    }
    const auto &arguments = *call.Arguments;
    const SystemFunctionSignature *signature = nullptr;
    // An overload is chosen by its number of arguments alone, and the first match wins.
    for (const SystemFunctionSignature &candidate :
         SystemFunctionFacts::GetSignatures(call.Function)) {
        if (candidate.Parameters->size() == arguments.size()) {
            signature = &candidate;
            break;
        }
    }
    out += GetSystemFunctionName(call.Function) % u'(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            out += u", ";
        // Only the parameter's type is passed on, without a type name, so an object argument is
        // written without a cast. If no signature fits, the arguments go out uncoerced.
        if (signature)
            EmitCoercedExpression(out, *arguments[i], signature->Parameters->at(i).Type);
        else
            EmitExpression(out, *arguments[i]);
    }
    out += u')';
}

// Whether the value is written as the selector: the same variable or a literal of the same text.
bool CEmitter::State::writesAsSelector(const BoundExpression &value,
                                       const BoundExpression &selector) {
    if (value.kind() != selector.kind())
        return false;
    if (value.kind() == eBoundNodeKind::BoundVariableExpression) {
        // The comparison is between the names written in C, so two nodes for the same variable
        // match even though they are different objects.
        QString valueText;
        QString selectorText;
        emitVariableExpression(valueText, static_cast<const BoundVariableExpression &>(value));
        emitVariableExpression(selectorText,
                               static_cast<const BoundVariableExpression &>(selector));
        return valueText == selectorText;
    }
    // Literals also match by their text, so an Integer 1 and a Double 1.0 are taken as the same.
    if (value.kind() == eBoundNodeKind::BoundLiteralExpression)
        return EmitLiteral(static_cast<const BoundLiteralExpression &>(value).Value) ==
               EmitLiteral(static_cast<const BoundLiteralExpression &>(selector).Value);
    return false;
}

void CEmitter::State::EmitCaseCondition(QString &out, const BoundExpression &selector,
                                        const QString &selectorText,
                                        const BoundList<BoundCaseItem> &items) {
    const eSemanticType selectorType = selector.Type;
    const StringConversion conversion = stringConversion(selectorType);
    // selectorText is repeated in each test, and twice for a range, so the caller must pass text
    // that can be evaluated more than once. The string form is prepared once, ahead of the loop.
    const QString stringSelector = conversion.Prefix % selectorText % conversion.Suffix;
    const bool selectorIsString = selectorType == eSemanticType::String;
    bool first = true;
    for (const auto &item : *items) {
        if (!first)
            out += u" || ";
        first = false;
        if (const auto value = boundCast<BoundCaseValue>(item)) {
            // The whole test becomes a constant here, so no variable or literal is compared with
            // itself in the C code.
            if (writesAsSelector(*value->Value, selector)) {
                out += u"true";
            } else if (selectorIsString || value->Value->Type == eSemanticType::String) {
                // If either side is a String, both are compared as text: a number selector 5
                // matches Case "5" through the converted form.
                out += QStringLiteral("MorvaneRuntime_StringEquals(") % stringSelector % u", ";
                emitStringOperand(out, *value->Value);
                out += u')';
            } else {
                out += selectorText % QStringLiteral(" == ");
                EmitExpression(out, *value->Value);
            }
        } else if (const auto range = boundCast<BoundCaseRange>(item)) {
            // The helper writes one end of a range. Each end picks text or number comparison by
            // itself, so a range with one String limit uses both forms.
            const auto bound = [&](const BoundExpression &limit, QStringView op) {
                if (selectorIsString || limit.Type == eSemanticType::String) {
                    out +=
                        QStringLiteral("(MorvaneRuntime_StringCompare(") % stringSelector % u", ";
                    emitStringOperand(out, limit);
                    out += u") " % op % QStringLiteral(" 0)");
                    return;
                }
                out += selectorText % u' ' % op % u' ';
                EmitExpression(out, limit);
            };
            // Both ends belong to the range: Case 3 To 7 gives s >= 3 && s <= 7 for a selector s.
            // No brackets are needed beside the other items, since && binds tighter than ||.
            bound(*range->Start, u">=");
            out += u" && ";
            bound(*range->End, u"<=");
        } else {
            // An item that is neither a value nor a range is refused, because skipping it would
            // leave a "||" without a right side.
            throwUnsupportedCaseItem(*item);
        }
    }
}

void CEmitter::State::EmitCoercedLoopCondition(QString &out, const BoundExpression &condition,
                                               eDoLoopConditionKind kind) {
    // A C loop runs while its condition holds, so Until has to be reversed: Until a = b becomes
    // !(a == b). The brackets are needed because "!" would otherwise apply to a alone.
    const bool negated = kind == eDoLoopConditionKind::Until;
    if (negated)
        out += u"!(";
    EmitCoercedExpression(out, condition, eSemanticType::Boolean);
    if (negated)
        out += u')';
}

} // namespace Morvane
