/*
 * Checks the statements of a program against the language's rules and raises a semantic error at
 * the first violation. AnalyzeStatement dispatches on the statement's kind; compound statements
 * have their expressions checked and their bodies analyzed in child scopes that point back to the
 * enclosing one. The routine context travels down as a parameter, while m_analyzedFunction holds
 * the function being analyzed, so that a Return deep inside it can be checked against the declared
 * type. Assigned, constant and returned values all meet in ValidateStoredValue, which decides
 * whether a type fits its destination. Whether a function returns a value on all paths is decided
 * after its body, from the statement tree alone.
 */
#include "SemanticAnalyzerState.h"

#include "IdentifierTypeFacts.h"
#include "SemanticNameSets.h"
#include "support/Errors.h"
#include "support/NameComparison.h"

#include <QScopedValueRollback>

#include <ranges>

namespace Morvane {

// The kind tested by the switch is what makes each static_cast valid, so a case must cast to the
// class that belongs to its label. routineContext decides whether and how a Return is legal;
// isTopLevel matters here only to type, enum and routine declarations. No case adds a name to the
// given scope itself.
void SemanticAnalyzer::State::AnalyzeStatement(const StatementSyntax &statement, Scope &scope,
                                               int routineContext, bool isTopLevel) {
    switch (statement.kind()) {
    case eSyntaxKind::ExpressionStatementSyntax:
        AnalyzeStatementExpression(
            static_cast<const ExpressionStatementSyntax &>(statement).Expression, scope);
        return;
    case eSyntaxKind::AssignmentStatementSyntax:
        AnalyzeAssignmentStatement(static_cast<const AssignmentStatementSyntax &>(statement),
                                   scope);
        return;
    // Labels and jumps get no check here, but they must stay listed, because a kind that reaches
    // the default branch throws.
    case eSyntaxKind::LabelStatementSyntax:
    case eSyntaxKind::GotoStatementSyntax:
        return;
    case eSyntaxKind::ConstStatementSyntax:
        // The As clause is validated before the value, and the value's expression before its type
        // is compared with the declared one, so that an unknown type or a bad name is reported as
        // such and not as a type mismatch.
        for (const auto &declarator :
             *static_cast<const ConstStatementSyntax &>(statement).Constants) {
            ValidateDeclaredType(declarator->Name, declarator->TypeClause, declarator->position());
            AnalyzeExpression(*declarator->Value, scope);
            ValidateConstantValue(*declarator, scope);
        }
        return;
    case eSyntaxKind::DimStatementSyntax:
        for (const auto &declarator :
             *static_cast<const DimStatementSyntax &>(statement).Variables) {
            ValidateDeclaredType(declarator->Name, declarator->TypeClause, declarator->position());
            // The dimension list is dereferenced unconditionally, so it must exist even when it is
            // empty; the loop then does nothing.
            for (const auto &dimension : *declarator->Dimensions)
                AnalyzeExpression(*dimension, scope);
        }
        return;
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
        AnalyzeExpression(*ifStatement.Condition, scope);
        analyzeNestedBlock(*ifStatement.ThenBlock->Statements, scope, routineContext);
        // The clauses are visited in source order, each condition in the enclosing scope and each
        // body in a scope of its own. A name declared in the Then block is therefore not visible
        // in an ElseIf condition or in the Else block.
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            AnalyzeExpression(*clause->Condition, scope);
            analyzeNestedBlock(*clause->Body->Statements, scope, routineContext);
        }
        if (ifStatement.ElseBlock)
            analyzeNestedBlock(*ifStatement.ElseBlock->Statements, scope, routineContext);
        return;
    }
    case eSyntaxKind::WhileStatementSyntax: {
        const auto &whileStatement = static_cast<const WhileStatementSyntax &>(statement);
        AnalyzeExpression(*whileStatement.Condition, scope);
        analyzeNestedBlock(*whileStatement.Statements, scope, routineContext);
        return;
    }
    case eSyntaxKind::ForStatementSyntax:
        AnalyzeForStatement(static_cast<const ForStatementSyntax &>(statement), scope,
                            routineContext);
        return;
    case eSyntaxKind::RepeatStatementSyntax: {
        const auto &repeat = static_cast<const RepeatStatementSyntax &>(statement);
        analyzeNestedBlock(*repeat.Body->Statements, scope, routineContext);
        // The body's scope is already gone here, so the Until condition sees the names of the
        // enclosing scope, not those declared inside the loop.
        AnalyzeExpression(*repeat.UntilCondition, scope);
        return;
    }
    case eSyntaxKind::DoLoopStatementSyntax: {
        const auto &loop = static_cast<const DoLoopStatementSyntax &>(statement);
        // A Do loop may have no condition at all. When there is one, it is checked against the
        // enclosing scope before the body, whether it stands at the top or at the bottom of the
        // loop.
        if (loop.Condition)
            AnalyzeExpression(*loop.Condition, scope);
        analyzeNestedBlock(*loop.Body->Statements, scope, routineContext);
        return;
    }
    case eSyntaxKind::SelectStatementSyntax: {
        const auto &select = static_cast<const SelectStatementSyntax &>(statement);
        AnalyzeExpression(*select.Expression, scope);
        for (const auto &clause : *select.Cases) {
            // One clause can list several items, such as single values and ranges; all of them are
            // checked before the clause's body.
            for (const auto &item : *clause->Items)
                AnalyzeCaseItem(*item, scope);
            analyzeNestedBlock(*clause->Body->Statements, scope, routineContext);
        }
        if (select.DefaultCase)
            analyzeNestedBlock(*select.DefaultCase->Statements, scope, routineContext);
        return;
    }
    // For type and enum declarations only the placement is checked in this switch; their contents
    // are not looked at here.
    case eSyntaxKind::TypeDeclarationStatementSyntax:
        if (!isTopLevel)
            throwSemanticError(statement.position(),
                               QStringLiteral("type declarations are only allowed at top level"));
        return;
    case eSyntaxKind::EnumDeclarationStatementSyntax:
        if (!isTopLevel)
            throwSemanticError(statement.position(),
                               QStringLiteral("enum declarations are only allowed at top level"));
        return;
    case eSyntaxKind::FunctionDeclarationStatementSyntax: {
        if (!isTopLevel)
            throwSemanticError(
                statement.position(),
                QStringLiteral("routine declarations are only allowed at top level"));
        const auto &function = static_cast<const FunctionDeclarationStatementSyntax &>(statement);
        ValidateDeclaredType(function.Name, function.ReturnType, function.position());
        // Return statements find their function through this member. The rollback restores the
        // previous value when the case is left, also by an exception, so that no later code is
        // checked against a function that has ended.
        const QScopedValueRollback analyzedFunction(m_analyzedFunction, &function);
        AnalyzeRoutine(function.Parameters, *function.Body, scope, FunctionContext,
                       GetDeclaredType(function.Name, function.ReturnType), function.position());
        // This runs after the body's analysis, so an invalid statement inside the function is
        // reported before a missing return value.
        if (!BlockAlwaysReturnsValue(*function.Body->Statements))
            throwSemanticError(function.position(), QStringLiteral("function '") + function.Name +
                                                        QStringLiteral("' must return a value on "
                                                                       "all paths"));
        return;
    }
    case eSyntaxKind::SubDeclarationStatementSyntax: {
        if (!isTopLevel)
            throwSemanticError(
                statement.position(),
                QStringLiteral("routine declarations are only allowed at top level"));
        const auto &sub = static_cast<const SubDeclarationStatementSyntax &>(statement);
        // A Sub has no return type, and AnalyzeRoutine reads the type and the position only for a
        // FunctionContext, so empty ones will do.
        AnalyzeRoutine(sub.Parameters, *sub.Body, scope, SubContext, TypePair{}, SyntaxPosition{});
        return;
    }
    case eSyntaxKind::ReturnStatementSyntax:
        AnalyzeReturnStatement(static_cast<const ReturnStatementSyntax &>(statement), scope,
                               routineContext);
        return;
    // An unknown kind is an error in the program's own logic and not in the analyzed source, hence
    // a different exception from the semantic errors. A new statement kind needs a case here, even
    // an empty one.
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported statement '") +
                                    toString(statement.kind()) + u'\'');
    }
}

// Gives a block its own scope, which lives only for this call. The child keeps its link to the
// enclosing scope by address, so the enclosing scope must outlive it, as it does while both are on
// the stack.
void SemanticAnalyzer::State::analyzeNestedBlock(const StatementList &statements,
                                                 const Scope &scope, int routineContext) {
    Scope blockScope(&scope);
    analyzeNestedStatements(statements, blockScope, routineContext);
}

// Shared by functions and subs. Parameters, the implicit Result variable and the body's names go
// into one scope, in that order, and the order decides which of two equal names is reported as the
// duplicate.
void SemanticAnalyzer::State::AnalyzeRoutine(SyntaxList<ParameterSyntax> parameters,
                                             const BlockSyntax &body, const Scope &enclosingScope,
                                             int routineContext, const TypePair &returnType,
                                             const SyntaxPosition &position) {
    Scope routineScope(&enclosingScope);
    for (const auto &parameter : *parameters) {
        // The clause is validated first, because the type derived from it on the next line goes
        // straight into the scope.
        ValidateDeclaredType(parameter->Name, parameter->TypeClause, parameter->position());
        const TypePair type = GetDeclaredType(parameter->Name, parameter->TypeClause);
        routineScope.Declare(parameter->Name, eSymbolKind::Parameter, type.Type,
                             parameter->FileName, parameter->LineNumber, parameter->ColumnNumber,
                             type.UserDefinedTypeName, parameter->ArrayRank);
    }
    // A function with a known return type gets a variable named Result of that type. With an
    // Unknown type, as when the name has neither a suffix nor an As clause, none is declared.
    if (routineContext == FunctionContext && returnType.Type != eSemanticType::Unknown &&
        returnType.Type != eSemanticType::Void) {
        const QString result = QStringLiteral("Result");
        ValidateDefinitionName(result, position.FileName, position.LineNumber,
                               position.ColumnNumber);
        // The parameters are already in this scope, so a parameter named Result makes the add
        // fail. The error then points to the function, since the variable itself has no place in
        // the source.
        if (!routineScope.add(result, Symbol{eSymbolKind::Variable, returnType.Type,
                                             returnType.UserDefinedTypeName, 0}))
            throwSemanticError(position, QStringLiteral("duplicate symbol 'Result' in the same "
                                                        "scope"));
    }
    // The body uses the routine's scope directly, with no block scope in between, so its own
    // declarations sit beside the parameters instead of hiding them.
    AnalyzeStatements(*body.Statements, routineScope, routineContext, false);
}

// Tells whether running the list from its start must end in a Return with a value. In effect the
// first statement that either guarantees the value or cannot fall through decides; an empty list
// yields false.
bool SemanticAnalyzer::State::BlockAlwaysReturnsValue(const StatementList &statements) {
    bool returns = false;
    // Going backwards, the flag holds the answer for the statements from the current one to the
    // end. For "x = 1, Return x" it turns true at the Return and stays true at the assignment. For
    // "Goto done, Return x" it turns true and then false, because the jump skips the Return. For
    // "Return x, Goto done" it ends as true, since the Goto is never reached.
    for (const StatementSyntax *statement : std::views::reverse(statements)) {
        if (StatementGuaranteesReturnValue(*statement))
            returns = true;
        else
            returns = returns && StatementMayFallThrough(*statement);
    }
    return returns;
}

// Works by structure only and never evaluates a condition. It is mutually recursive with
// BlockAlwaysReturnsValue, which it asks about each branch or loop body. False means only that no
// guarantee could be shown.
bool SemanticAnalyzer::State::StatementGuaranteesReturnValue(const StatementSyntax &statement) {
    switch (statement.kind()) {
    case eSyntaxKind::ReturnStatementSyntax:
        // A bare Return ends the routine without a value, so it guarantees nothing.
        return bool(static_cast<const ReturnStatementSyntax &>(statement).Expression);
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
        // Without an Else, execution can pass the whole If when no condition holds, so the
        // branches need not be examined.
        if (!ifStatement.ElseBlock || !BlockAlwaysReturnsValue(*ifStatement.ThenBlock->Statements))
            return false;
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            if (!BlockAlwaysReturnsValue(*clause->Body->Statements))
                return false;
        }
        return BlockAlwaysReturnsValue(*ifStatement.ElseBlock->Statements);
    }
    // The Until condition is tested after the body, so the body runs at least once and its
    // guarantee holds for the whole loop.
    case eSyntaxKind::RepeatStatementSyntax:
        return BlockAlwaysReturnsValue(
            *static_cast<const RepeatStatementSyntax &>(statement).Body->Statements);
    case eSyntaxKind::DoLoopStatementSyntax: {
        const auto &loop = static_cast<const DoLoopStatementSyntax &>(statement);
        // With the condition at the top the body may run zero times, so even a body that always
        // returns proves nothing. Other placements run it at least once.
        return loop.ConditionPlacement != eDoLoopConditionPlacement::Top &&
               BlockAlwaysReturnsValue(*loop.Body->Statements);
    }
    case eSyntaxKind::SelectStatementSyntax: {
        const auto &select = static_cast<const SelectStatementSyntax &>(statement);
        // Without a default case a value that matches no clause passes through the statement, just
        // as with an If that lacks an Else.
        if (!select.DefaultCase)
            return false;
        for (const auto &clause : *select.Cases) {
            if (!BlockAlwaysReturnsValue(*clause->Body->Statements))
                return false;
        }
        return BlockAlwaysReturnsValue(*select.DefaultCase->Statements);
    }
    // While and For loops end up here too, since their bodies may run zero times.
    default:
        return false;
    }
}

// Return and Goto never continue with the statement that follows them in the list. A bare Return
// matters here: it gives no value and also cuts off any valued Return after it.
bool SemanticAnalyzer::State::StatementMayFallThrough(const StatementSyntax &statement) {
    return statement.kind() != eSyntaxKind::ReturnStatementSyntax &&
           statement.kind() != eSyntaxKind::GotoStatementSyntax;
}

// A call that forms the whole statement goes straight to its own analyzer with the last argument
// true, which marks it as a statement; any other expression takes the general route.
void SemanticAnalyzer::State::AnalyzeStatementExpression(const ExpressionSyntax *expression,
                                                         const Scope &scope) {
    if (const auto call = syntaxCast<InvocationExpressionSyntax>(expression))
        AnalyzeInvocationExpression(*call, scope, true);
    else if (const auto systemCall = syntaxCast<SystemFunctionCallExpressionSyntax>(expression))
        AnalyzeSystemFunctionCall(*systemCall, scope, true);
    else
        AnalyzeExpression(*expression, scope);
}

// The target is checked before the value, and the types are compared last, when both sides have
// passed their own checks.
void SemanticAnalyzer::State::AnalyzeAssignmentStatement(
    const AssignmentStatementSyntax &assignment, const Scope &scope) {
    if (assignment.Target->kind() == eSyntaxKind::IdentifierExpressionSyntax) {
        const auto &target = static_cast<const IdentifierExpressionSyntax &>(*assignment.Target);
        const NameKey name(target.Name);
        // A resolved symbol takes precedence: only its kind counts then, so a declared variable
        // that shares its name with a runtime constant can be assigned. The built-in names are
        // consulted only when nothing in scope matches.
        const Symbol *symbol = scope.TryResolve(name);
        // Runtime constants and Null are C enumerators or macros: they cannot take a value.
        const bool isConstant = symbol ? symbol->Kind == eSymbolKind::Constant
                                       : isRuntimeConstantName(name) || name.matches(u"Null");
        if (isConstant)
            throwSemanticError(target.position(),
                               QStringLiteral("cannot assign to constant '") + target.Name + u'\'');
        // The symbol found above is passed along, possibly null, which saves a second lookup of
        // the same name.
        analyzeIdentifier(target, name, symbol);
    } else {
        AnalyzeExpression(*assignment.Target, scope);
    }
    AnalyzeExpression(*assignment.Value, scope);
    ValidateAssignedValue(assignment, scope);
}

namespace {

using TypePair = SemanticAnalyzer::State::TypePair;

// Enumerations store as Integers; a name without suffix or As clause holds a Double.
eSemanticType storageType(eSemanticType type) {
    // Both sides of a comparison go through this mapping, so an enum value and an Integer variable
    // count as the same type in isStorable.
    switch (type) {
    case eSemanticType::Enum:
        return eSemanticType::Integer;
    case eSemanticType::Unknown:
        return eSemanticType::Double;
    default:
        return type;
    }
}

// Numbers and Booleans convert into each other and into text; a text never turns into a
// number, and an object is stored only in a variable of its own type.
bool isStorable(const TypePair &value, const TypePair &target) {
    // A value whose type could not be determined is let through, so that this check reports only
    // mismatches it can prove.
    if (value.Type == eSemanticType::Unknown || value.Type == eSemanticType::Void)
        return true;
    const eSemanticType from = storageType(value.Type);
    const eSemanticType to = storageType(target.Type);
    // The type names are compared only if both are present; with either one missing, two
    // user-defined types count as matching.
    if (to == eSemanticType::UserDefined) {
        return from == eSemanticType::UserDefined &&
               (!value.UserDefinedTypeName || !target.UserDefinedTypeName ||
                namesEqual(*value.UserDefinedTypeName, *target.UserDefinedTypeName));
    }
    if (from == eSemanticType::UserDefined)
        return false;
    // Reached only when neither side is an object. A String into an Integer gives false, an
    // Integer into a String gives true, and a String into a name of Unknown type gives false,
    // because that target was mapped to Double.
    return from != eSemanticType::String || to == eSemanticType::String;
}

// Supplies the noun for the error message. Identifiers and fields are named; whatever else can be
// a target is described as an array element.
QString describeTarget(const ExpressionSyntax &target) {
    switch (target.kind()) {
    case eSyntaxKind::IdentifierExpressionSyntax:
        return u'\'' + static_cast<const IdentifierExpressionSyntax &>(target).Name + u'\'';
    case eSyntaxKind::MemberAccessExpressionSyntax:
        return QStringLiteral("field '") +
               static_cast<const MemberAccessExpressionSyntax &>(target).MemberName + u'\'';
    default:
        return QStringLiteral("an array element");
    }
}

} // namespace

// The error is placed at the target and not at the value, because the message names the target.
void SemanticAnalyzer::State::ValidateAssignedValue(const AssignmentStatementSyntax &assignment,
                                                    const Scope &scope) const {
    ValidateStoredValue(GetStoredValueType(*assignment.Value, scope),
                        GetExpressionType(*assignment.Target, scope), QStringLiteral("assign"),
                        QStringLiteral("to ") + describeTarget(*assignment.Target),
                        assignment.Target->position());
}

// A constant without suffix or As clause takes its value's type.
void SemanticAnalyzer::State::ValidateConstantValue(const ConstantDeclaratorSyntax &declarator,
                                                    const Scope &scope) const {
    const TypePair declared = GetDeclaredType(declarator.Name, declarator.TypeClause);
    // With no declared type there is nothing the value could contradict. The check must stop here,
    // since ValidateStoredValue would treat Unknown as Double and reject a constant that holds a
    // text.
    if (declared.Type == eSemanticType::Unknown)
        return;
    ValidateStoredValue(
        GetStoredValueType(*declarator.Value, scope), declared, QStringLiteral("assign"),
        QStringLiteral("to constant '") + declarator.Name + u'\'', declarator.position());
}

// The action and the destination are pieces of one sentence: "assign" with "to 'x'", or "return"
// with "from function 'F'". The caller's wording must fit between "cannot", the value's type and
// the closing "of type".
void SemanticAnalyzer::State::ValidateStoredValue(const TypePair &value, const TypePair &target,
                                                  const QString &action, const QString &destination,
                                                  const SyntaxPosition &position) {
    if (isStorable(value, target))
        return;
    // isStorable has judged an Unknown target as a Double, so the message shows Double as well;
    // otherwise it would name a type that does not explain the refusal.
    const TypePair shownTarget = target.Type == eSemanticType::Unknown
                                     ? TypePair{eSemanticType::Double, std::nullopt}
                                     : target;
    QString text = QStringLiteral("cannot ") + action + QStringLiteral(" a value of type '") +
                   GetDisplayTypeName(value) + QStringLiteral("' ") + destination +
                   QStringLiteral(" of type '") + GetDisplayTypeName(shownTarget) + u'\'';
    // The hint is added only when the Double was implied, since nothing at the target's
    // declaration would tell the reader where that type comes from.
    if (target.Type == eSemanticType::Unknown)
        text += QStringLiteral(" (a name without type suffix or As clause is a Double)");
    throwSemanticError(position, text);
}

// The context rules come first, so a misplaced Return is reported as such even if its expression
// is faulty too.
void SemanticAnalyzer::State::AnalyzeReturnStatement(const ReturnStatementSyntax &statement,
                                                     const Scope &scope, int routineContext) {
    if (routineContext == TopLevelContext)
        throwSemanticError(statement.position(),
                           QStringLiteral("'Return' is only valid inside a Function or Sub"));
    if (routineContext == FunctionContext && !statement.Expression)
        throwSemanticError(statement.position(), QStringLiteral("'Function' must return a value"));
    if (routineContext == SubContext && statement.Expression)
        throwSemanticError(statement.position(), QStringLiteral("'Sub' cannot return a value"));
    // A bare Return that got past the function check above has nothing more to verify.
    if (!statement.Expression)
        return;
    AnalyzeExpression(*statement.Expression, scope);
    // The declared type is derived again from the function's name and clause. A function without
    // suffix or clause counts as a Double here, so returning a text from it is an error.
    if (m_analyzedFunction)
        ValidateStoredValue(
            GetStoredValueType(*statement.Expression, scope),
            GetDeclaredType(m_analyzedFunction->Name, m_analyzedFunction->ReturnType),
            QStringLiteral("return"),
            QStringLiteral("from function '") + m_analyzedFunction->Name + u'\'',
            statement.Expression->position());
}

// Checks only the expressions of the item; its type is not compared with that of the selected
// expression.
void SemanticAnalyzer::State::AnalyzeCaseItem(const CaseItemSyntax &item, const Scope &scope) {
    switch (item.kind()) {
    case eSyntaxKind::CaseValueSyntax:
        AnalyzeExpression(*static_cast<const CaseValueSyntax &>(item).Value, scope);
        return;
    case eSyntaxKind::CaseRangeSyntax: {
        const auto &range = static_cast<const CaseRangeSyntax &>(item);
        AnalyzeExpression(*range.Start, scope);
        AnalyzeExpression(*range.End, scope);
        return;
    }
    default:
        throw InvalidOperationError(QStringLiteral("Unsupported case item '") +
                                    toString(item.kind()) + u'\'');
    }
}

void SemanticAnalyzer::State::AnalyzeForStatement(const ForStatementSyntax &statement,
                                                  const Scope &scope, int routineContext) {
    // Start, end and step are resolved in the enclosing scope, before the loop variable exists, so
    // a bound that uses the same name refers to an outer symbol.
    AnalyzeExpression(*statement.StartValue, scope);
    AnalyzeExpression(*statement.EndValue, scope);
    if (statement.StepValue)
        AnalyzeExpression(*statement.StepValue, scope);
    Scope loopScope(&scope);
    const IdentifierExpressionSyntax &variable = *statement.Variable;
    const NameKey name(variable.Name);
    validateDefinitionName(name, variable.FileName, variable.LineNumber, variable.ColumnNumber);
    // The variable's type comes from its suffix alone and stays Unknown without one. The result of
    // the add can be ignored, because the scope was created just above and is still empty.
    loopScope.add(name, variable.Name,
                  Symbol{eSymbolKind::Variable,
                         IdentifierTypeFacts::GetTypeFromIdentifierSuffix(variable.Name),
                         std::nullopt, 0});
    // The body shares the scope of the loop variable instead of getting another one through
    // analyzeNestedBlock.
    analyzeNestedStatements(*statement.Body->Statements, loopScope, routineContext);
}

// A null clause means that the declaration has no As part, which is always accepted.
void SemanticAnalyzer::State::ValidateTypeClause(const TypeClauseSyntax *typeClause) const {
    if (typeClause && !isKnownTypeName(typeClause->Name))
        throwSemanticError(typeClause->position(),
                           QStringLiteral("unknown type '") + typeClause->Name + u'\'');
}

// Rejects a name whose suffix and As clause disagree. The clause is validated first, so a
// misspelled type is reported as unknown and not as a conflict.
void SemanticAnalyzer::State::ValidateDeclaredType(const QString &name,
                                                   const TypeClauseSyntax *typeClause,
                                                   const SyntaxPosition &position) const {
    ValidateTypeClause(typeClause);
    if (!typeClause)
        return;
    // A suffix that agrees with the clause is redundant but allowed; a name without one yields
    // Unknown and cannot conflict.
    const eSemanticType suffixType = IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name);
    if (suffixType != eSemanticType::Unknown &&
        suffixType != GetDeclaredType(name, typeClause).Type)
        throwSemanticError(position, QStringLiteral("identifier '") + name +
                                         QStringLiteral("' uses a type suffix that conflicts with "
                                                        "'As ") +
                                         typeClause->Name + u'\'');
}

} // namespace Morvane
