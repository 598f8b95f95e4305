// The C text of bound statements, blocks and debugger registrations.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "semantics/SemanticErrorException.h"
#include "support/Errors.h"

#include <cmath>

namespace Morvane {

namespace {

// Puts the current location back however the statement's emission ends.
class LocationScope {
public:
    // The initialiser list copies the old location before the body overwrites it, so m_saved holds
    // the enclosing statement's location. Nested statements therefore unwind one level at a time,
    // also when an unsupported statement or a negative array size throws.
    LocationScope(BoundSourceLocation &current, const BoundSourceLocation &location)
        : m_current(current)
        , m_saved(current) {
        m_current = location;
    }
    ~LocationScope() { m_current = m_saved; }

    // A copy would write the saved location back a second time, at a moment unrelated to the end
    // of the statement, so copying is ruled out.
    LocationScope(const LocationScope &) = delete;
    LocationScope &operator=(const LocationScope &) = delete;

private:
    // This refers to the emitter's own field while m_saved is a separate value. Were m_saved a
    // reference too, the constructor would overwrite it and there would be nothing left to
    // restore.
    BoundSourceLocation &m_current;
    const BoundSourceLocation m_saved;
};

// An array, with a rank of 1 or more, and a Void symbol have no registration call. Whoever counts
// registrations must apply the same test as whoever emits them, or the unregister count in
// EmitBlock would be off.
bool isRegistered(const DeclaredSymbol &symbol) {
    return symbol.ArrayRank < 1 && symbol.Type != eSemanticType::Void;
}

} // namespace

// Returns how many debugger registrations the statements leave open in the current C scope. The
// caller has to balance them: EmitBlock adds this sum to its own count and emits one unregister
// call for the total.
int CEmitter::State::EmitStatements(const BoundList<BoundStatement> &statements, int indent,
                                    bool topLevel) {
    int registrations = 0;
    for (const auto &statement : *statements)
        registrations += EmitStatement(*statement, indent, topLevel);
    return registrations;
}

// The result is the number of registrations the caller must undo. Const and Dim inside a block are
// the cases that can return more than 0; statements with bodies return 0 because EmitBlock has
// already balanced what those bodies registered. A new case that declares a registered variable
// must return its count as well.
int CEmitter::State::EmitStatement(const BoundStatement &statement, int indent, bool topLevel) {
    const LocationScope location(CurrentLocation, statement.Location);
    switch (statement.kind()) {
    case eBoundNodeKind::BoundExpressionStatement: {
        const BoundExpression &expression =
            *static_cast<const BoundExpressionStatement &>(statement).Expression;
        EmitDebugStatementHook(statement, indent);
        // Resize used as a statement has its own emission path. The kind is tested first because
        // the cast to a system function call is valid for that kind alone.
        const auto resize = [&expression]() {
            return expression.kind() == eBoundNodeKind::BoundSystemFunctionCallExpression &&
                   static_cast<const BoundSystemFunctionCallExpression &>(expression).Function ==
                       eSystemFunction::Resize;
        };
        beginLine(indent);
        if (resize())
            EmitResizeCall(m_pending,
                           static_cast<const BoundSystemFunctionCallExpression &>(expression));
        else
            EmitExpression(m_pending, expression);
        endLine(u";");
        return 0;
    }
    case eBoundNodeKind::BoundAssignmentStatement: {
        const auto &assignment = static_cast<const BoundAssignmentStatement &>(statement);
        EmitDebugStatementHook(statement, indent);
        beginLine(indent);
        EmitExpression(m_pending, *assignment.Target);
        m_pending += u" = ";
        // The value is converted to the target's type, with the type name passed along for
        // user-defined targets, so the conversion is decided here and not left to C's implicit
        // rules.
        EmitCoercedExpression(m_pending, *assignment.Value, assignment.Target->Type,
                              assignment.Target->UserDefinedTypeName);
        endLine(u";");
        return 0;
    }
    case eBoundNodeKind::BoundLabelStatement:
        // The label sits one level to the left of its statements, held at 0 so that a top-level
        // label does not get a negative indent. The hook is written after the label: placed before
        // it, a goto to the label would jump past the hook.
        writeLine(std::max(indent - 1, 0),
                  labelName(static_cast<const BoundLabelStatement &>(statement).Name) + u':');
        EmitDebugStatementHook(statement, indent);
        return 0;
    case eBoundNodeKind::BoundGotoStatement:
        // The hook has to come before the jump, since C text after the goto would not be reached
        // from here.
        EmitDebugStatementHook(statement, indent);
        writeLine(indent,
                  QStringLiteral("goto ") +
                      labelName(static_cast<const BoundGotoStatement &>(statement).LabelName) +
                      u';');
        return 0;
    case eBoundNodeKind::BoundConstStatement: {
        // At top level this case writes no declaration and registers nothing, so the hook is the
        // whole output and the count is 0.
        if (topLevel) {
            EmitDebugStatementHook(statement, indent);
            return 0;
        }
        int registrations = 0;
        for (const auto &constant :
             *static_cast<const BoundConstStatement &>(statement).Constants) {
            const DeclaredSymbol &symbol = *constant->Symbol;
            // The C type of a string already begins with const, so prefixing it as for the other
            // types would give "const const char*". An Integer constant becomes "const long long".
            const QString type =
                symbol.Type == eSemanticType::String
                    ? QStringLiteral("const char*")
                    : QStringLiteral("const ") + cTypeOf(symbol.Type, symbol.UserDefinedTypeName);
            beginLine(indent);
            m_pending += type % u' ' % symbolName(symbol) % QStringLiteral(" = ");
            EmitCoercedExpression(m_pending, *constant->Value, symbol.Type,
                                  symbol.UserDefinedTypeName);
            endLine(u";");
            // The registration takes the constant's address, so it must follow the finished
            // declaration line. The count goes up together with the emitted call, and the hook
            // after the loop then runs with the constants declared and registered.
            if (symbol.Type != eSemanticType::Void) {
                EmitDebugVariableRegistration(symbol, symbolName(symbol), indent);
                ++registrations;
            }
        }
        EmitDebugStatementHook(statement, indent);
        return registrations;
    }
    case eBoundNodeKind::BoundDimStatement: {
        const auto &variables = *static_cast<const BoundDimStatement &>(statement).Variables;
        // Top-level variables are not declared here. What remains is to initialise resizable
        // arrays, and this follows the hook, whereas the local path below puts the hook after its
        // declarations.
        if (topLevel) {
            EmitDebugStatementHook(statement, indent);
            for (const auto &variable : variables)
                EmitTopLevelResizableArrayInitialization(*variable, indent);
            return 0;
        }
        int registrations = 0;
        for (const auto &variable : variables) {
            EmitVariableDeclaration(*variable, indent);
            const DeclaredSymbol &symbol = *variable->Symbol;
            // Both tests are needed to single out plain variables: one looks at the dimensions
            // written in this declaration, the other at the rank of the symbol. Arrays of either
            // form are declared but not registered, and so not counted.
            if (variable->Dimensions->empty() && symbol.ArrayRank == 0 &&
                symbol.Type != eSemanticType::Void) {
                EmitDebugVariableRegistration(symbol, symbolName(symbol), indent);
                ++registrations;
            }
        }
        EmitDebugStatementHook(statement, indent);
        return registrations;
    }
    case eBoundNodeKind::BoundIfStatement:
        EmitDebugStatementHook(statement, indent);
        EmitIfStatement(static_cast<const BoundIfStatement &>(statement), indent);
        return 0;
    case eBoundNodeKind::BoundWhileStatement: {
        const auto &loop = static_cast<const BoundWhileStatement &>(statement);
        EmitDebugStatementHook(statement, indent);
        beginLine(indent);
        m_pending += u"while (";
        EmitCoercedExpression(m_pending, *loop.Condition, eSemanticType::Boolean);
        endLine(u")");
        EmitBlock(*loop.Body, indent);
        return 0;
    }
    case eBoundNodeKind::BoundForStatement:
        EmitDebugStatementHook(statement, indent);
        EmitForStatement(static_cast<const BoundForStatement &>(statement), indent);
        return 0;
    case eBoundNodeKind::BoundRepeatStatement: {
        const auto &loop = static_cast<const BoundRepeatStatement &>(statement);
        EmitDebugStatementHook(statement, indent);
        writeLine(indent, QStringLiteral("do"));
        EmitBlock(*loop.Body, indent);
        beginLine(indent);
        // The loop repeats until its condition holds, while C repeats as long as it holds, hence
        // the negation. The inner parentheses make it cover the whole condition: "a || b" must
        // become "!(a || b)", not "!a || b".
        m_pending += u"while (!(";
        EmitCoercedExpression(m_pending, *loop.UntilCondition, eSemanticType::Boolean);
        endLine(u"));");
        return 0;
    }
    case eBoundNodeKind::BoundDoLoopStatement:
        EmitDoLoopStatement(static_cast<const BoundDoLoopStatement &>(statement), indent);
        return 0;
    case eBoundNodeKind::BoundSelectStatement:
        EmitSelectStatement(static_cast<const BoundSelectStatement &>(statement), indent);
        return 0;
    case eBoundNodeKind::BoundReturnStatement: {
        const auto &returnStatement = static_cast<const BoundReturnStatement &>(statement);
        EmitDebugStatementHook(statement, indent);
        // A return stores its value in the function's result variable, converted to the declared
        // return type, and then jumps to the shared exit label instead of emitting a C return. The
        // assignment must come first, as the jump leaves this point for good. Without a result
        // variable just the jump is written.
        if (returnStatement.Expression && CurrentResultVariable &&
            !CurrentResultVariable->isEmpty()) {
            beginLine(indent);
            m_pending += *CurrentResultVariable % QStringLiteral(" = ");
            EmitCoercedExpression(m_pending, *returnStatement.Expression, CurrentReturnType,
                                  CurrentReturnUserDefinedTypeName);
            endLine(u";");
        }
        writeLine(indent, QStringLiteral("goto ") + CurrentExitLabel.value_or(QString()) + u';');
        return 0;
    }
    case eBoundNodeKind::BoundBlockStatement:
        EmitBlock(static_cast<const BoundBlockStatement &>(statement), indent);
        return 0;
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported bound statement '") +
                                    toString(statement.kind()) + u'\'');
    }
}

void CEmitter::State::EmitIfStatement(const BoundIfStatement &statement, int indent) {
    beginLine(indent);
    m_pending += u"if (";
    EmitCoercedExpression(m_pending, *statement.Condition, eSemanticType::Boolean);
    endLine(u")");
    EmitBlock(*statement.ThenBlock, indent);
    // The clauses stay in one flat chain at the same indent. Each condition is written inside its
    // own "else if", so the running program evaluates it after the earlier ones have failed, and
    // in source order.
    for (const auto &clause : *statement.ElseIfClauses) {
        beginLine(indent);
        m_pending += u"else if (";
        EmitCoercedExpression(m_pending, *clause->Condition, eSemanticType::Boolean);
        endLine(u")");
        EmitBlock(*clause->Body, indent);
    }
    if (statement.ElseBlock) {
        writeLine(indent, QStringLiteral("else"));
        EmitBlock(*statement.ElseBlock, indent);
    }
}

// The direction of the loop is decided in the generated C, because the step may be an expression
// whose sign is unknown here. Counting from 10 to 1 with step -3, the test "(-3) >= 0" fails, so
// "name >= 1" is used and the body runs for 10, 7, 4 and 1. A step of 0 selects the upward test.
void CEmitter::State::EmitForStatement(const BoundForStatement &statement, int indent) {
    const DeclaredSymbol &variable = *statement.Variable;
    const QString name = symbolName(variable);
    // Step and end are converted to the loop variable's type, as the start value is below, so the
    // comparison and the increment work in one type.
    const auto converted = [&](const BoundExpression &value) {
        return EmitCoercedExpression(value, variable.Type, variable.UserDefinedTypeName);
    };
    const QString step =
        statement.StepValue ? converted(*statement.StepValue) : QStringLiteral("1");
    const QString end = converted(*statement.EndValue);
    const QString condition = QStringLiteral("((") + step + QStringLiteral(") >= 0 ? ") + name +
                              QStringLiteral(" <= ") + end + QStringLiteral(" : ") + name +
                              QStringLiteral(" >= ") + end + u')';
    // Declaring the variable in the header limits it to this loop, so a later loop in the same
    // block can use the same name. Its registration cannot stand in the header, which is why the
    // variable is handed to EmitBlock.
    beginLine(indent);
    m_pending += QStringLiteral("for (") % cTypeOf(variable.Type, variable.UserDefinedTypeName) %
                 u' ' % name % QStringLiteral(" = ");
    EmitCoercedExpression(m_pending, *statement.StartValue, variable.Type,
                          variable.UserDefinedTypeName);
    m_pending += QStringLiteral("; ") % condition % QStringLiteral("; ") % name %
                 QStringLiteral(" += ") % step;
    endLine(u")");
    EmitBlock(*statement.Body, indent, &variable);
}

// Without a condition the Condition member is not read. For the other placements ConditionKind
// travels with the expression, so EmitCoercedLoopCondition settles the sense of the test and both
// forms can write a plain "while (".
void CEmitter::State::EmitDoLoopStatement(const BoundDoLoopStatement &statement, int indent) {
    switch (statement.ConditionPlacement) {
    case eDoLoopConditionPlacement::None:
        writeLine(indent, QStringLiteral("while (true)"));
        EmitBlock(*statement.Body, indent);
        break;
    case eDoLoopConditionPlacement::Top:
        beginLine(indent);
        m_pending += u"while (";
        EmitCoercedLoopCondition(m_pending, *statement.Condition, statement.ConditionKind);
        endLine(u")");
        EmitBlock(*statement.Body, indent);
        break;
    case eDoLoopConditionPlacement::Bottom:
        writeLine(indent, QStringLiteral("do"));
        EmitBlock(*statement.Body, indent);
        beginLine(indent);
        m_pending += u"while (";
        EmitCoercedLoopCondition(m_pending, *statement.Condition, statement.ConditionKind);
        endLine(u");");
        break;
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported loop condition placement '") +
                                    decimalText(int(statement.ConditionPlacement)) + u'\'');
    }
}

void CEmitter::State::EmitSelectStatement(const BoundSelectStatement &statement, int indent) {
    const BoundExpression &selector = *statement.Expression;
    // The selector's text is built before any line is begun, because it may first have to go into
    // a line of its own that declares the temporary.
    QString selectorText = EmitExpression(selector);
    // Every clause tests the selector again: anything but a variable or a literal is read once.
    if (selector.kind() != eBoundNodeKind::BoundVariableExpression &&
        selector.kind() != eBoundNodeKind::BoundLiteralExpression) {
        // The counter is raised before use, so the names run __morvane_select_1,
        // __morvane_select_2 and so on. Two selects in one block declare their temporaries in the
        // same C scope and would clash under a shared name.
        const QString temporary =
            QStringLiteral("__morvane_select_") + decimalText(++m_selectCounter);
        writeLine(indent, cTypeOf(selector.Type, selector.UserDefinedTypeName) + u' ' + temporary +
                              QStringLiteral(" = ") + selectorText + u';');
        selectorText = temporary;
    }
    bool first = true;
    for (const auto &clause : *statement.Cases) {
        beginLine(indent);
        m_pending += first ? QStringView(u"if (") : QStringView(u"else if (");
        EmitCaseCondition(m_pending, selector, selectorText, clause->Items);
        endLine(u")");
        EmitBlock(*clause->Body, indent);
        first = false;
    }
    if (statement.DefaultCase) {
        // With no cases there is no "if" for an "else" to belong to, so a lone default becomes "if
        // (true)" and its block still runs.
        writeLine(indent, first ? QStringLiteral("if (true)") : QStringLiteral("else"));
        EmitBlock(*statement.DefaultCase, indent);
    }
}

// Writes one C scope and balances it: the loop variable, hoisted arrays, statements, array cleanup
// and unregistering come in that order, all inside the braces. Cleanup and unregistering must stay
// before the closing brace, where the names they concern are still in scope.
void CEmitter::State::EmitBlock(const BoundBlockStatement &block, int indent,
                                const DeclaredSymbol *loopVariable) {
    writeLine(indent, QStringLiteral("{"));
    int registrations = 0;
    // The debugger sees a loop's variable while its body runs.
    if (loopVariable && isRegistered(*loopVariable)) {
        EmitDebugVariableRegistration(*loopVariable, symbolName(*loopVariable), indent + 1);
        ++registrations;
    }
    // One list serves both the hoisting and the cleanup, so the arrays set up at the top of the
    // block are the ones cleaned up at its end. Changing one call without the other would break
    // that pairing.
    const BoundVariableDeclarations arrays = GetResizableArrayDeclarations(block.Statements);
    emitHoistedResizableArrays(arrays, indent + 1);
    registrations += EmitStatements(block.Statements, indent + 1, false);
    EmitResizableArrayCleanup(arrays, indent + 1);
    // The runtime is told a count, not names. A registered loop variable and two plain variables
    // from Dim give 3; a block that registered nothing gets no call.
    if (registrations > 0) {
        writeLine(indent + 1, QStringLiteral("MorvaneRuntime_DebugUnregisterVariables(") +
                                  Decimal(registrations) + QStringLiteral(");"));
    }
    writeLine(indent, QStringLiteral("}"));
}

// Skipped symbols are left out of the result, so the caller must use the returned count, not the
// size of the list, when it unregisters.
int CEmitter::State::EmitDebugVariableRegistrations(const std::vector<DeclaredSymbol> &symbols,
                                                    int indent) {
    int registrations = 0;
    for (const DeclaredSymbol &symbol : symbols) {
        if (!isRegistered(symbol))
            continue;
        EmitDebugVariableRegistration(symbol, symbolName(symbol), indent);
        ++registrations;
    }
    return registrations;
}

// The debugger gets the name from the source, while the address is taken of the C name, which can
// be spelled differently. Passing an address lets the runtime read the variable's present value.
// An object also needs its type descriptor, and one without a type name falls back to "Object".
void CEmitter::State::EmitDebugVariableRegistration(const DeclaredSymbol &symbol,
                                                    const QString &cName, int indent) {
    beginLine(indent);
    if (symbol.Type == eSemanticType::UserDefined) {
        m_pending += u"MorvaneRuntime_DebugRegisterObject(";
        EmitLiteral(m_pending, symbol.Name);
        m_pending += QStringLiteral(", (void* const*)&") % cName % QStringLiteral(", &") %
                     GetDebugTypeDescriptorName(declaredTypeName(
                         symbol.UserDefinedTypeName.value_or(QStringLiteral("Object"))));
    } else {
        m_pending += GetDebugRegisterFunctionName(symbol.Type) % u'(';
        EmitLiteral(m_pending, symbol.Name);
        m_pending += QStringLiteral(", &") % cName;
    }
    endLine(u");");
}

// Appends a declarator without a semicolon, leaving the line to the caller. A runtime-managed or
// flat array is declared as a pointer and its dimensions are not written here; other arrays get
// one bracket pair per dimension, such as "long long name[3][4]".
void CEmitter::State::EmitVariableDeclarator(QString &out, const DeclaredSymbol &symbol,
                                             const BoundList<BoundExpression> &dimensions,
                                             bool local) {
    const bool pointer = isRuntimeManagedVariable(symbol) || isFlatArrayVariable(symbol);
    out += cTypeOf(symbol.Type, symbol.UserDefinedTypeName) %
           (pointer ? QStringView(u"* ") : QStringView(u" ")) % symbolName(symbol);
    if (pointer || !dimensions)
        return;
    for (const auto &dimension : *dimensions) {
        // An empty result means the size is not known during emission, which differs from a known
        // size of 0.
        const std::optional<qint64> size = constantArraySize(*dimension);
        // C refuses a negative size it can see, and takes one it cannot as a broken array.
        if (size && *size < 0)
            throw SemanticErrorException(symbol.FileName, symbol.LineNumber, symbol.ColumnNumber,
                                         QStringLiteral("size ") % decimalText(*size) %
                                             QStringLiteral(" of array '") % symbol.Name %
                                             QStringLiteral("' is negative"));
        out += u'[';
        // The call supplies the size while the program runs, along with the array's name and
        // source position for the check. C allows a size computed by a call for a local array but
        // not at file scope, where the plain expression is written instead.
        if (local && !size) {
            out += u"MorvaneRuntime_CheckArraySize(";
            EmitCoercedExpression(out, *dimension, eSemanticType::Integer);
            out += QStringLiteral(", ");
            EmitLiteral(out, symbol.Name);
            out += QStringLiteral(", ") % fileNameLiteral(symbol.FileName) % QStringLiteral(", ") %
                   Decimal(symbol.LineNumber) % QStringLiteral(", ") %
                   Decimal(symbol.ColumnNumber) % u')';
        } else {
            EmitCoercedExpression(out, *dimension, eSemanticType::Integer);
        }
        out += u']';
    }
}

// Folds a size expression recursively. One part that cannot be folded makes the whole result
// empty, so a caller gets either the complete value or none.
std::optional<qint64> CEmitter::State::constantArraySize(const BoundExpression &size) const {
    switch (size.kind()) {
    case eBoundNodeKind::BoundLiteralExpression: {
        const LiteralValue &value = static_cast<const BoundLiteralExpression &>(size).Value;
        if (const qint64 *integer = std::get_if<qint64>(&value))
            return *integer;
        const double *number = std::get_if<double>(&value);
        // A whole double counts as a size: 3.0 gives 3, while 2.5 gives nothing. The bound keeps
        // the cast within the range of qint64, where a larger value would be undefined behaviour.
        // It also stops infinity, and NaN already fails the equality.
        if (number && std::trunc(*number) == *number && std::fabs(*number) < 0x1p62)
            return qint64(*number);
        return std::nullopt;
    }
    case eBoundNodeKind::BoundEnumMemberExpression:
        return static_cast<const BoundEnumMemberExpression &>(size).Member->Value;
    case eBoundNodeKind::BoundVariableExpression: {
        // The constant is looked up by its C name, and what is stored is its expression, so a
        // constant defined through other constants is folded step by step. A variable missing from
        // the table has no known value.
        const auto value = m_fileScopeConstantValues.constFind(
            symbolName(*static_cast<const BoundVariableExpression &>(size).Symbol));
        if (value == m_fileScopeConstantValues.cend())
            return std::nullopt;
        return constantArraySize(**value);
    }
    case eBoundNodeKind::BoundUnaryExpression: {
        const auto &unary = static_cast<const BoundUnaryExpression &>(size);
        const std::optional<qint64> operand = constantArraySize(*unary.Operand);
        if (!operand || unary.Operator == eUnaryOperator::Not)
            return std::nullopt;
        // Negating the lowest qint64 directly would overflow, which is undefined in C++. Going
        // through quint64 wraps instead: 5 gives -5, and the lowest value gives itself.
        return unary.Operator == eUnaryOperator::Negate ? qint64(0 - quint64(*operand)) : *operand;
    }
    case eBoundNodeKind::BoundBinaryExpression: {
        const auto &binary = static_cast<const BoundBinaryExpression &>(size);
        const std::optional<qint64> left = constantArraySize(*binary.Left);
        const std::optional<qint64> right = constantArraySize(*binary.Right);
        if (!left || !right)
            return std::nullopt;
        // The program is built with wrapping integer arithmetic.
        switch (binary.Operator) {
        // The sum is formed unsigned so that this compiler's own arithmetic cannot overflow. The
        // largest qint64 plus 1 wraps to the lowest, a negative size that EmitVariableDeclarator
        // then rejects.
        case eBinaryOperator::Add:
            return qint64(quint64(*left) + quint64(*right));
        case eBinaryOperator::Subtract:
            return qint64(quint64(*left) - quint64(*right));
        case eBinaryOperator::Multiply:
            return qint64(quint64(*left) * quint64(*right));
        // Other operators, division among them, are not folded. A local array with such a size
        // goes through the check at run time.
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

} // namespace Morvane
