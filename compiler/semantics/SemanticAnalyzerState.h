/*
 * Holds the working state of one semantic analysis and declares the passes that share it. The
 * collecting passes fill tables keyed by name for enumerations, types and routines, while
 * variables live in a chain of Scope objects handed from method to method. The checks walk
 * statements and expressions, ask the typing methods for a TypePair or an array rank, and compare
 * the results. Errors are thrown with a source position instead of being gathered in a list.
 * Separate methods produce the symbol lists of the model without using a Scope.
 */
#pragma once

#include "SemanticAnalyzer.h"
#include "SemanticAnalyzerScope.h"
#include "SemanticErrorException.h"
#include "StatementWalk.h"
#include "support/NameMap.h"

#include <array>

namespace Morvane {

// Being marked noreturn, it can end a branch of a function that returns a value without a dummy
// return after it.
[[noreturn]] inline void throwSemanticError(const SyntaxPosition &position, const QString &text) {
    throw SemanticErrorException(position.FileName, position.LineNumber, position.ColumnNumber,
                                 text);
}

// One Build call: the tables of enumerations, types and routines (filled by the collecting
// passes, then only read), the checks, the typing used by the checks and the model's lists.
class SemanticAnalyzer::State {
public:
    // An expression's or declaration's static type; the name is present for Enum and
    // UserDefined.
    struct TypePair {
        // A default TypePair is Unknown with no name, so a result that was not filled in differs
        // from a known type.
        eSemanticType Type = eSemanticType::Unknown;
        std::optional<QString> UserDefinedTypeName;

        // Compares both members, so two Enum types with different names are unequal. The QString
        // comparison is case-sensitive: "Point" and "POINT" count as different types here, and
        // names should be stored in one spelling before they are compared.
        bool operator==(const TypePair &) const = default;
    };

    // Routine context of a statement list.
    enum : int { TopLevelContext = 0, FunctionContext = 1, SubContext = 2 };

    using NameTable = NameMap<bool>;

    explicit State(std::shared_ptr<const ProgramSyntax> program);

    // The tables have to be complete before the checks read them, since a statement may name a
    // routine or type that is declared further down.
    std::shared_ptr<const SemanticModel> BuildSemanticModel();

    // Declarations, scopes and reserved names.
    void CollectEnums(const StatementList &statements);
    void CollectTypes(const StatementList &statements);
    void CollectRoutines(const StatementList &statements);
    void ValidateEnumDeclaration(const EnumDeclarationStatementSyntax &declaration);
    void ValidateTypeDeclaration(const TypeDeclarationStatementSyntax &declaration);
    void ValidateTypeFieldDimensions(const QString &typeName,
                                     const VariableDeclaratorSyntax &field);
    // The dimensions come as a shared, constant list, so several holders can keep the same one
    // without copying it, and none can change it for the others.
    std::shared_ptr<const std::vector<qint64>>
    GetTypeFieldDimensions(const QString &typeName, const VariableDeclaratorSyntax &field) const;
    // The declaration positions the errors.
    void DeclareRoutine(const QString &name, SyntaxList<ParameterSyntax> parameters,
                        eRoutineKind kind, const PositionedSyntax &declaration);
    TypePair GetDeclaredType(const TypeClauseSyntax *typeClause) const;
    // With a null type clause the name is the one argument left that can tell the type.
    TypePair GetDeclaredType(const QString &name, const TypeClauseSyntax *typeClause) const;
    void AnalyzeStatements(const StatementList &statements, Scope &scope, int routineContext,
                           bool isTopLevel);
    void CollectDeclaredSymbols(const StatementList &statements, Scope &scope);
    // Writes into the scope it is given, so the names it adds are visible to lookups made later
    // through that scope or its children.
    void CollectImplicitDeclarations(const StatementList &statements, Scope &scope);
    bool ShouldDeclareImplicit(const QString &name, const Scope &scope) const;
    // Takes a key that is already hashed, so a caller that needs the name for further lookups does
    // not hash it again.
    bool ShouldDeclareImplicit(const NameKey &name, const Scope &scope) const;
    // Builds a new vector by value on each call; for looking up a type, use BuiltInTypeTable.
    static std::vector<TypeSymbol> CreateBuiltInTypes();
    // The built-in types by name, made once: every model shares their field lists.
    static const NameMap<TypeSymbol> &BuiltInTypeTable();
    // The node positions the error of a missing field.
    const FieldSymbol &GetField(const QString &typeName, const QString &fieldName,
                                const PositionedSyntax &node) const;
    // Static and without a scope, so the answer rests on the form of the expression, not on what
    // its names were declared as.
    static bool IsFreeTargetAssignable(const ExpressionSyntax &expression);
    static bool IsResizeTargetAssignable(const ExpressionSyntax &expression, bool afterMember);
    static bool IsResizeTargetParameter(const ExpressionSyntax &expression, const Scope &scope);

    // Statement and expression checks.
    void AnalyzeStatement(const StatementSyntax &statement, Scope &scope, int routineContext,
                          bool isTopLevel);
    // The enclosing scope is const, so parameters and locals cannot be added to it. They need a
    // Scope of their own with this one as its parent, which also keeps them invisible to the code
    // outside the routine.
    void AnalyzeRoutine(SyntaxList<ParameterSyntax> parameters, const BlockSyntax &body,
                        const Scope &enclosingScope, int routineContext, const TypePair &returnType,
                        const SyntaxPosition &position);
    // This and the next two methods see neither a scope nor the tables, so they judge from the
    // structure of the statements and cannot look up the value of a named constant in a condition.
    static bool BlockAlwaysReturnsValue(const StatementList &statements);
    static bool StatementGuaranteesReturnValue(const StatementSyntax &statement);
    static bool StatementMayFallThrough(const StatementSyntax &statement);
    void AnalyzeStatementExpression(const ExpressionSyntax *expression, const Scope &scope);
    void AnalyzeAssignmentStatement(const AssignmentStatementSyntax &assignment,
                                    const Scope &scope);
    void ValidateAssignedValue(const AssignmentStatementSyntax &assignment,
                               const Scope &scope) const;
    void ValidateConstantValue(const ConstantDeclaratorSyntax &declarator,
                               const Scope &scope) const;
    // Throws at the position unless the value can be stored in the target; the action and
    // destination word the error, as "assign" and "to 'n%'".
    static void ValidateStoredValue(const TypePair &value, const TypePair &target,
                                    const QString &action, const QString &destination,
                                    const SyntaxPosition &position);
    // The routine context travels as a plain int holding 0 for top level, 1 for a function or 2
    // for a sub, so the compiler does not reject other numbers.
    void AnalyzeReturnStatement(const ReturnStatementSyntax &statement, const Scope &scope,
                                int routineContext);
    void AnalyzeForStatement(const ForStatementSyntax &statement, const Scope &scope,
                             int routineContext);
    void AnalyzeCaseItem(const CaseItemSyntax &item, const Scope &scope);
    // The scope is const here, so analyzing an expression cannot declare a name in it; implicit
    // names have to be added beforehand.
    void AnalyzeExpression(const ExpressionSyntax &expression, const Scope &scope);
    void ThrowInvocableReferenceValueError(const ExpressionSyntax &expression) const;
    void ValidateInvocableReferenceInComparison(const ExpressionSyntax &expression) const;
    void AnalyzeInvocationExpression(const InvocationExpressionSyntax &call, const Scope &scope,
                                     bool isStatement);
    void AnalyzeSystemFunctionCall(const SystemFunctionCallExpressionSyntax &call,
                                   const Scope &scope, bool isStatement);
    void ValidateSystemFunctionArrayArgument(const SystemFunctionCallExpressionSyntax &call,
                                             const Scope &scope, int argumentIndex,
                                             eSemanticType elementType, int rank,
                                             const QString &functionName) const;
    void ValidateIndexExpression(const IndexExpressionSyntax &expression, const Scope &scope) const;
    void ValidateRoutineArgument(const ExpressionSyntax &argument,
                                 const ParameterSignature &parameter, const Scope &scope) const;
    void ValidatePassedValue(const ExpressionSyntax &argument, const ParameterSignature &parameter,
                             const QString &parameterName, const Scope &scope) const;
    void ValidateDeclaredType(const QString &name, const TypeClauseSyntax *typeClause,
                              const SyntaxPosition &position) const;
    void ValidateTypeClause(const TypeClauseSyntax *typeClause) const;

    // Expression typing and array ranks.
    TypePair GetExpressionType(const ExpressionSyntax &expression, const Scope &scope) const;
    // Has no scope to resolve names with, so it can go by what the syntax itself shows but not by
    // the declaration of a variable.
    static TypePair GetInferredExpressionType(const ExpressionSyntax &expression);
    TypePair GetMemberAccessType(const MemberAccessExpressionSyntax &expression,
                                 const Scope &scope) const;
    TypePair GetIndexExpressionType(const IndexExpressionSyntax &expression,
                                    const Scope &scope) const;
    // No scope is passed, so local variables cannot influence the type of a call.
    TypePair GetInvocationType(const InvocationExpressionSyntax &call) const;
    // As GetExpressionType, but a call of a user function has the function's result type.
    TypePair GetStoredValueType(const ExpressionSyntax &expression, const Scope &scope) const;
    TypePair GetBinaryExpressionType(const BinaryExpressionSyntax &expression,
                                     const Scope &scope) const;
    // The result depends on the function alone; argument types do not change it.
    static TypePair GetSystemFunctionResult(eSystemFunction function);
    int GetArrayRank(const ExpressionSyntax &expression, const Scope &scope) const;
    int GetIndexableArrayRank(const ExpressionSyntax &expression, const Scope &scope) const;
    int GetMemberAccessArrayRank(const MemberAccessExpressionSyntax &expression,
                                 const Scope &scope) const;
    // Read the value only after a true result.
    static bool TryGetIntegerLiteral(const ExpressionSyntax &expression, qint64 &value);
    // Both parameters have the same type, so the compiler does not notice when argument and
    // parameter are swapped.
    static bool AreCompatibleArgumentTypes(const TypePair &argument, const TypePair &parameter);
    static QString GetDisplayTypeName(const TypePair &type);

    // The model's symbol lists.
    DeclaredSymbolList CollectGlobalSymbols(const StatementList &statements) const;
    // Extends the caller's map in place, so calls for several statement lists can gather into one
    // map.
    void CollectImplicitGlobals(const StatementList &statements, const NameTable &explicitNames,
                                NameMap<DeclaredSymbol> &implicitGlobals) const;
    // Needs the finished list of globals, so CollectGlobalSymbols has to run first.
    RoutineSymbolList CollectRoutineSymbols(const StatementList &statements,
                                            const DeclaredSymbolList &globalSymbols) const;
    // Parameters and locals may take no global's or routine's name.
    DeclaredSymbolList CollectParameters(SyntaxList<ParameterSyntax> parameters,
                                         const NameTable &globalNames) const;
    DeclaredSymbolList CollectLocals(const StatementList &statements,
                                     const NameTable &globalNames) const;
    std::vector<TypeSymbol> CollectTypeSymbols() const;
    EnumSymbolList CollectEnumSymbols(const StatementList &statements) const;

private:
    // Takes a reference where GetDeclaredType takes a pointer, so a missing clause must be dealt
    // with before this call.
    TypePair resolveTypeClause(const TypeClauseSyntax &typeClause) const;
    TypePair constantType(const ConstantDeclaratorSyntax &declarator) const;
    static int variableArrayRank(const VariableDeclaratorSyntax &declarator);
    FieldSymbol fieldSymbol(const QString &typeName, const VariableDeclaratorSyntax &field) const;
    // The const scope keeps the block's own declarations out of the caller's scope, whereas
    // analyzeNestedStatements gets a writable scope that they can be added to.
    void analyzeNestedBlock(const StatementList &statements, const Scope &scope,
                            int routineContext);
    void analyzeNestedStatements(const StatementList &statements, Scope &scope, int routineContext);
    void analyzeMemberAccess(const MemberAccessExpressionSyntax &expression, const Scope &scope);
    // The symbol is a pointer because a lookup yields null for an unknown name. It must come from
    // a lookup with no insertion into its scope since.
    void analyzeIdentifier(const IdentifierExpressionSyntax &identifier, const NameKey &name,
                           const Symbol *symbol) const;
    void throwIfRoutineReference(const IdentifierExpressionSyntax &identifier,
                                 const NameKey &name) const {
        // Returns normally when the name is no routine. The result is meaningful only once the
        // routine signatures have been collected, and the key must be that of the identifier,
        // which itself just supplies the error.
        if (m_routineSignatures.contains(name))
            throwRoutineReferenceError(identifier);
    }
    [[noreturn]] void
    throwRoutineReferenceError(const IdentifierExpressionSyntax &identifier) const;
    bool isKnownTypeName(QStringView name) const;
    bool isMaskedName(const NameKey &name, const NameTable &globalNames) const;

    // Shared ownership keeps the syntax tree alive for as long as the declaration tables below
    // point into it.
    std::shared_ptr<const ProgramSyntax> m_program;
    NameMap<RoutineSignature> m_routineSignatures;
    NameMap<SyntaxList<ParameterSyntax>> m_routineParameters; // their names word the errors
    NameMap<TypePair> m_functionResults;
    // The pointers do not own the declarations; the nodes belong to the syntax tree.
    NameMap<const TypeDeclarationStatementSyntax *> m_typeDeclarations;
    NameMap<TypeSymbol> m_userTypes; // built once the declaration has been validated
    NameMap<const EnumDeclarationStatementSyntax *> m_enumDeclarations;
    // A reference to a shared table, so creating a State copies no built-in types. It has to be
    // bound in the constructor and cannot be changed afterwards.
    const NameMap<TypeSymbol> &m_builtInTypes;
    // Must be null again once the body is left, or later statements would be taken as part of that
    // function. As it changes during the walk, two analyses cannot run on one State at the same
    // time.
    const FunctionDeclarationStatementSyntax *m_analyzedFunction = nullptr; // while in its body
};

} // namespace Morvane
