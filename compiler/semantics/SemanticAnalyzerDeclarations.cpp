/*
 * Collects what a program declares and answers questions about those declarations.
 * BuildSemanticModel drives the work: enumerations, types and routines go into name tables first,
 * then the top-level statements are analysed against a scope, and finally the tables are turned
 * into the model. Within a statement list, explicit constants and variables enter the scope before
 * implicit ones, and both before the statements are analysed. The tables are shared with the
 * expression checks, which look up signatures, enumerations and fields in them. The first broken
 * rule throws, so later steps can count on what earlier ones checked.
 */
#include "SemanticAnalyzerState.h"

#include "IdentifierTypeFacts.h"
#include "SemanticNameSets.h"
#include "support/NameComparison.h"

namespace Morvane {

SemanticAnalyzer::State::State(std::shared_ptr<const ProgramSyntax> program)
    : m_program(std::move(program))
    , m_builtInTypes(BuiltInTypeTable()) {}

// The built-in names, then the enumerations and user types declared so far.
bool SemanticAnalyzer::State::isKnownTypeName(QStringView name) const {
    // The last five names repeat those made by CreateBuiltInTypes; a type added there must be
    // added here too, or clauses naming it would not be recognised. The stored true values carry
    // no meaning, since only the presence of a key counts.
    static const NameTable builtInNames = [] {
        NameTable names;
        for (const char16_t *builtIn :
             {u"Boolean", u"Double", u"Float", u"Integer", u"String", u"TiledProperty",
              u"TiledObject", u"TiledLayer", u"TiledTileset", u"TiledMap"})
            names.insert(QString::fromUtf16(builtIn), true);
        return names;
    }();
    const NameKey key(name);
    return builtInNames.contains(key) || m_enumDeclarations.contains(key) ||
           m_typeDeclarations.contains(key);
}

std::shared_ptr<const SemanticModel> SemanticAnalyzer::State::BuildSemanticModel() {
    // The list belongs to the program that m_program keeps alive, so this reference stays valid
    // through the whole build.
    const StatementList &statements = *m_program->Statements;
    // Enumerations come first because resolveTypeClause tells an enumeration from a user type by
    // looking in m_enumDeclarations. Collected later, a field or parameter of an enumeration type
    // would be recorded as UserDefined. Routines come before any statement is analysed, so a call
    // can stand above the routine it names.
    CollectEnums(statements);
    CollectTypes(statements);
    CollectRoutines(statements);

    // The outermost scope has no parent.
    Scope topLevelScope(nullptr);
    AnalyzeStatements(statements, topLevelScope, TopLevelContext, true);

    DeclaredSymbolList globalSymbols = CollectGlobalSymbols(statements);
    // Needs the global symbols, so it runs before they are moved into the model below.
    RoutineSymbolList routineSymbols = CollectRoutineSymbols(statements, globalSymbols);
    std::vector<TypeSymbol> types = CollectTypeSymbols();
    // The built-in types follow the program's own in the model's list.
    for (const auto &entry : m_builtInTypes)
        types.push_back(entry.value);
    return std::make_shared<const SemanticModel>(
        SemanticModel{m_program, std::move(globalSymbols), std::move(routineSymbols),
                      std::make_shared<const std::vector<TypeSymbol>>(std::move(types)),
                      CollectEnumSymbols(statements)});
}

// Works in two passes: every enumeration name is registered before any members are checked, so a
// duplicate or refused name is reported ahead of a bad member, even one that stands earlier in the
// source.
void SemanticAnalyzer::State::CollectEnums(const StatementList &statements) {
    for (const auto &statement : statements) {
        const auto declaration = syntaxCast<EnumDeclarationStatementSyntax>(statement);
        if (!declaration)
            continue;
        ValidateDefinitionName(declaration->Name, declaration->FileName, declaration->LineNumber,
                               declaration->ColumnNumber);
        // The insert fails when the name is present already, and names differing only in letter
        // case count as the same.
        if (!m_enumDeclarations.insert(declaration->Name, declaration))
            throwSemanticError(declaration->position(),
                               QStringLiteral("duplicate enum '") + declaration->Name + u'\'');
    }
    for (const auto &entry : m_enumDeclarations)
        ValidateEnumDeclaration(*entry.value);
}

// Checks that member names are unique within the enumeration and that explicit values are integer
// literals. Two enumerations may use the same member name, since the set of names is made afresh
// for each.
void SemanticAnalyzer::State::ValidateEnumDeclaration(
    const EnumDeclarationStatementSyntax &declaration) {
    NameTable memberNames;
    for (const auto &member : *declaration.Members) {
        if (!memberNames.insert(member->Name, true))
            throwSemanticError(member->position(),
                               QStringLiteral("duplicate member '") + member->Name +
                                   QStringLiteral("' in enum '") + declaration.Name + u'\'');
        // Receives the parsed literal but is not used further; only the success of the parse
        // matters here. A member without a value skips the test.
        qint64 value = 0;
        if (member->Value && !TryGetIntegerLiteral(*member->Value, value))
            throwSemanticError(member->position(), QStringLiteral("enum member '") + member->Name +
                                                       QStringLiteral("' must have an integer "
                                                                      "literal value"));
    }
}

// Registers all type names before checking any fields, so that isKnownTypeName already answers for
// types declared further down, and for the type whose own fields are being checked.
void SemanticAnalyzer::State::CollectTypes(const StatementList &statements) {
    for (const auto &statement : statements) {
        const auto declaration = syntaxCast<TypeDeclarationStatementSyntax>(statement);
        if (!declaration)
            continue;
        const QString &name = declaration->Name;
        ValidateDefinitionName(name, declaration->FileName, declaration->LineNumber,
                               declaration->ColumnNumber);
        // A built-in type cannot be redefined, which is why GetField may search user types first
        // without hiding one.
        if (m_builtInTypes.contains(name))
            throwSemanticError(declaration->position(),
                               u'\'' + name + QStringLiteral("' is a built-in type"));
        // All enumerations are known by now, so the clash is reported at the type even when the
        // enumeration stands after it in the source.
        if (m_enumDeclarations.contains(name))
            throwSemanticError(declaration->position(),
                               u'\'' + name + QStringLiteral("' is already defined as an enum"));
        if (!m_typeDeclarations.insert(name, declaration))
            throwSemanticError(declaration->position(),
                               QStringLiteral("duplicate type '") + name + u'\'');
    }
    for (const auto &entry : m_typeDeclarations)
        ValidateTypeDeclaration(*entry.value);
}

// Also makes the type's symbol, which member access and the model read.
void SemanticAnalyzer::State::ValidateTypeDeclaration(
    const TypeDeclarationStatementSyntax &declaration) {
    NameTable fieldNames;
    std::vector<FieldSymbol> fields;
    fields.reserve(declaration.Fields->size());
    for (const auto &field : *declaration.Fields) {
        // Checks the field's type before its name is tested for a duplicate, so a field wrong in
        // both ways is reported for its type.
        ValidateDeclaredType(field->Name, field->TypeClause, field->position());
        if (!fieldNames.insert(field->Name, true))
            throwSemanticError(field->position(), QStringLiteral("duplicate field '") +
                                                      field->Name + QStringLiteral("' in type '") +
                                                      declaration.Name + u'\'');
        fields.push_back(fieldSymbol(declaration.Name, *field)); // checks the dimensions
    }
    // Stored only after all fields have passed. The field list is shared and const, so copies of
    // the symbol refer to the same fields.
    m_userTypes.insert(
        declaration.Name,
        TypeSymbol{declaration.Name,
                   std::make_shared<const std::vector<FieldSymbol>>(std::move(fields)),
                   declaration.FileName, declaration.LineNumber, declaration.ColumnNumber, false});
}

// Turns a field's written dimensions into sizes. An array written without sizes gives {0}, so its
// rank is 1; sizes 3 and 4 give {3, 4}, rank 2; a scalar gives an empty list, rank 0. Unlike a
// variable, a field needs literal sizes of at least 1, so 0 is refused when written out.
std::shared_ptr<const std::vector<qint64>>
SemanticAnalyzer::State::GetTypeFieldDimensions(const QString &typeName,
                                                const VariableDeclaratorSyntax &field) const {
    std::vector<qint64> dimensions;
    // The 0 stands for a size not fixed in the declaration. It cannot be confused with a written
    // size, because the loop below refuses anything under 1.
    if (field.IsExplicitArray && field.Dimensions->empty())
        dimensions.push_back(0);
    for (const auto &dimension : *field.Dimensions) {
        qint64 size = 0;
        if (!TryGetIntegerLiteral(*dimension, size) || size < 1)
            throwSemanticError(field.position(), QStringLiteral("field '") + field.Name +
                                                     QStringLiteral("' in type '") + typeName +
                                                     QStringLiteral("' requires positive integer "
                                                                    "literal dimensions"));
        dimensions.push_back(size);
    }
    return std::make_shared<const std::vector<qint64>>(std::move(dimensions));
}

// Looks only at the statements of the given list, not at lists nested in them. Functions also
// record a result type, taken from the return clause or else from the suffix of the function's
// name; Subs have no entry in m_functionResults.
void SemanticAnalyzer::State::CollectRoutines(const StatementList &statements) {
    for (const auto &statement : statements) {
        if (const auto function = syntaxCast<FunctionDeclarationStatementSyntax>(statement)) {
            // Runs before the result is recorded, so a duplicate function throws before it can
            // touch the first one's result type.
            DeclareRoutine(function->Name, function->Parameters, eRoutineKind::Function, *function);
            m_functionResults.insert(function->Name,
                                     GetDeclaredType(function->Name, function->ReturnType));
        } else if (const auto sub = syntaxCast<SubDeclarationStatementSyntax>(statement))
            DeclareRoutine(sub->Name, sub->Parameters, eRoutineKind::Sub, *sub);
    }
}

void SemanticAnalyzer::State::DeclareRoutine(const QString &name,
                                             SyntaxList<ParameterSyntax> parameters,
                                             eRoutineKind kind,
                                             const PositionedSyntax &declaration) {
    // One key serves the reserved-name check, the duplicate test and both insertions, so the name
    // is hashed once.
    const NameKey key(name);
    validateDefinitionName(key, declaration.FileName, declaration.LineNumber,
                           declaration.ColumnNumber);
    std::vector<ParameterSignature> signatures;
    signatures.reserve(parameters->size());
    for (const auto &parameter : *parameters) {
        // A parameter without a type clause takes its type from its name's suffix.
        TypePair type = GetDeclaredType(parameter->Name, parameter->TypeClause);
        signatures.push_back(ParameterSignature{type.Type, std::move(type.UserDefinedTypeName),
                                                parameter->ArrayRank});
    }
    const RoutineSignature signature{
        std::make_shared<const std::vector<ParameterSignature>>(std::move(signatures)), kind};
    if (m_routineSignatures.contains(key))
        throwSemanticError(declaration.position(),
                           QStringLiteral("duplicate routine '") + name + u'\'');
    // The duplicate test above must come first, as nothing here looks at whether the name was
    // present. Both tables get the same key in the same step: AnalyzeInvocationExpression finds a
    // signature and then reads the parameters without testing for null.
    m_routineSignatures.append(key.hash(), name, name.size(), signature);
    m_routineParameters.append(key.hash(), name, name.size(), parameters);
}

SemanticAnalyzer::State::TypePair
SemanticAnalyzer::State::GetDeclaredType(const TypeClauseSyntax *typeClause) const {
    // Without a clause this gives the default pair. This overload has no name to take a suffix
    // from; the one below does.
    return typeClause ? resolveTypeClause(*typeClause) : TypePair{};
}

SemanticAnalyzer::State::TypePair
SemanticAnalyzer::State::GetDeclaredType(const QString &name,
                                         const TypeClauseSyntax *typeClause) const {
    // A clause wins over the suffix; the suffix counts only when no clause is written.
    if (typeClause)
        return resolveTypeClause(*typeClause);
    return TypePair{IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name), std::nullopt};
}

// Tries the built-in scalar names, then the enumerations, and takes whatever is left for a user
// type. It does not check that such a type exists; that is a matter for the callers. The pair
// keeps the spelling of the clause, so later lookups by this name depend on tables that ignore
// letter case.
SemanticAnalyzer::State::TypePair
SemanticAnalyzer::State::resolveTypeClause(const TypeClauseSyntax &typeClause) const {
    const eSemanticType builtIn = SemanticTypeExtensions::ToSemanticType(typeClause.Name);
    if (builtIn != eSemanticType::Unknown)
        return TypePair{builtIn, std::nullopt};
    if (m_enumDeclarations.contains(typeClause.Name))
        return TypePair{eSemanticType::Enum, typeClause.Name};
    return TypePair{eSemanticType::UserDefined, typeClause.Name};
}

SemanticAnalyzer::State::TypePair
SemanticAnalyzer::State::constantType(const ConstantDeclaratorSyntax &declarator) const {
    TypePair type = GetDeclaredType(declarator.Name, declarator.TypeClause);
    // A declared type or suffix has priority; the value is consulted only when neither settles the
    // type.
    if (type.Type == eSemanticType::Unknown)
        type = GetInferredExpressionType(*declarator.Value);
    return type;
}

// Counts the dimensions, but gives an array written without any rank 1. So no dimensions and no
// array mark give 0, an array mark alone gives 1, and two dimensions give 2.
int SemanticAnalyzer::State::variableArrayRank(const VariableDeclaratorSyntax &declarator) {
    const int rank = int(declarator.Dimensions->size());
    return declarator.IsExplicitArray ? std::max(rank, 1) : rank;
}

// For an outermost list. Explicit declarations must enter the scope before the implicit ones,
// because ShouldDeclareImplicit skips names that resolve: with the order reversed, an assignment
// to a Dim variable would first create it with its suffix type and rank 0. Analysis comes last,
// when all names of the list are in scope.
void SemanticAnalyzer::State::AnalyzeStatements(const StatementList &statements, Scope &scope,
                                                int routineContext, bool isTopLevel) {
    CollectDeclaredSymbols(statements, scope);
    CollectImplicitDeclarations(statements, scope);
    for (const auto &statement : statements)
        AnalyzeStatement(*statement, scope, routineContext, isTopLevel);
}

// The walk of the outermost list (the program or a routine body) has declared the implicit
// variables of every list nested in it, where they are visible from the nested list; a walk
// of the nested list would find each of them resolved and declare nothing.
void SemanticAnalyzer::State::analyzeNestedStatements(const StatementList &statements, Scope &scope,
                                                      int routineContext) {
    CollectDeclaredSymbols(statements, scope);
    for (const auto &statement : statements)
        AnalyzeStatement(*statement, scope, routineContext, false);
}

// Handles only Const and Dim statements standing directly in this list. Those in nested lists are
// declared by analyzeNestedStatements when it reaches them, in the scope it is given.
void SemanticAnalyzer::State::CollectDeclaredSymbols(const StatementList &statements,
                                                     Scope &scope) {
    for (const auto &statement : statements) {
        if (const auto constants = syntaxCast<ConstStatementSyntax>(statement)) {
            for (const auto &declarator : *constants->Constants) {
                // A constant's type may have to be worked out from its value, while a variable's
                // below comes from its clause or suffix alone.
                const TypePair type = constantType(*declarator);
                scope.Declare(declarator->Name, eSymbolKind::Constant, type.Type,
                              declarator->FileName, declarator->LineNumber,
                              declarator->ColumnNumber, type.UserDefinedTypeName, 0);
            }
        } else if (const auto variables = syntaxCast<DimStatementSyntax>(statement)) {
            for (const auto &declarator : *variables->Variables) {
                const TypePair type = GetDeclaredType(declarator->Name, declarator->TypeClause);
                scope.Declare(declarator->Name, eSymbolKind::Variable, type.Type,
                              declarator->FileName, declarator->LineNumber,
                              declarator->ColumnNumber, type.UserDefinedTypeName,
                              variableArrayRank(*declarator));
            }
        }
    }
}

// Declares variables that come into being by assignment or as a For counter. Only a bare
// identifier as the assignment target counts: writing to a field or an array element does not
// create the variable, so an undeclared one is left to be reported as undefined.
void SemanticAnalyzer::State::CollectImplicitDeclarations(const StatementList &statements,
                                                          Scope &scope) {
    const auto declareImplicit = [&](const QString &name) {
        // The first occurrence fixes the type from its suffix. Later ones resolve in the scope and
        // add nothing.
        const NameKey key(name);
        if (ShouldDeclareImplicit(key, scope))
            scope.add(key, name,
                      Symbol{eSymbolKind::Variable,
                             IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name), std::nullopt,
                             0});
    };
    // The walk goes into nested lists too, which is why analyzeNestedStatements does not repeat
    // it.
    walkStatements(statements, [&](const StatementSyntax &statement) {
        if (statement.kind() == eSyntaxKind::AssignmentStatementSyntax) {
            const auto &target = static_cast<const AssignmentStatementSyntax &>(statement).Target;
            if (const auto identifier = syntaxCast<IdentifierExpressionSyntax>(target))
                declareImplicit(identifier->Name);
        } else if (statement.kind() == eSyntaxKind::ForStatementSyntax) {
            declareImplicit(static_cast<const ForStatementSyntax &>(statement).Variable->Name);
        }
    });
}

bool SemanticAnalyzer::State::ShouldDeclareImplicit(const QString &name, const Scope &scope) const {
    return ShouldDeclareImplicit(NameKey(name), scope);
}

// Says yes only when the name has no other meaning: not a visible symbol, routine, enumeration,
// runtime constant or Null. Without these tests, assigning to a routine or enumeration name would
// quietly create a variable instead of leaving the name for analyzeIdentifier to judge.
bool SemanticAnalyzer::State::ShouldDeclareImplicit(const NameKey &name, const Scope &scope) const {
    return !scope.TryResolve(name) && !m_routineSignatures.contains(name) &&
           !m_enumDeclarations.contains(name) && !isRuntimeConstantName(name) &&
           !name.matches(u"Null");
}

const FieldSymbol &SemanticAnalyzer::State::GetField(const QString &typeName,
                                                     const QString &fieldName,
                                                     const PositionedSyntax &node) const {
    // User types are found here only after ValidateTypeDeclaration has stored them, so fields
    // cannot be looked up before CollectTypes is done.
    const TypeSymbol *type = m_userTypes.find(typeName);
    if (!type)
        type = m_builtInTypes.find(typeName);
    if (type) {
        // Fields are searched in declaration order, ignoring letter case. The returned reference
        // points into the type's shared field list and must not outlive it.
        for (const FieldSymbol &field : *type->Fields) {
            if (namesEqual(field.Name, fieldName))
                return field;
        }
    }
    // Reached both for a missing field and for a type name in neither table, with the same
    // message. The call does not return, so no value is needed after it.
    throwSemanticError(node.position(), QStringLiteral("type '") + typeName +
                                            QStringLiteral("' has no field '") + fieldName + u'\'');
}

FieldSymbol SemanticAnalyzer::State::fieldSymbol(const QString &typeName,
                                                 const VariableDeclaratorSyntax &field) const {
    TypePair type = GetDeclaredType(field.Name, field.TypeClause);
    auto dimensions = GetTypeFieldDimensions(typeName, field);
    // Taken from the normalised list rather than the syntax, so an array without sizes has rank 1
    // here. It is read before the list is moved into the symbol.
    const int rank = int(dimensions->size());
    return FieldSymbol{field.Name,
                       type.Type,
                       field.FileName,
                       field.LineNumber,
                       field.ColumnNumber,
                       std::move(type.UserDefinedTypeName),
                       rank,
                       std::move(dimensions),
                       field.IsExplicitArray && field.Dimensions->empty()};
}

// Walks down to the root of a reference: fields, elements and parentheses pass the question to
// their inner expression, and only an identifier at the bottom answers yes. A field of an element
// of a variable is accepted, while a call result or a New expression, or a field of either, is
// refused.
bool SemanticAnalyzer::State::IsFreeTargetAssignable(const ExpressionSyntax &expression) {
    switch (expression.kind()) {
    case eSyntaxKind::IdentifierExpressionSyntax:
        return true;
    case eSyntaxKind::MemberAccessExpressionSyntax:
        return IsFreeTargetAssignable(
            *static_cast<const MemberAccessExpressionSyntax &>(expression).Target);
    case eSyntaxKind::IndexExpressionSyntax:
        return IsFreeTargetAssignable(
            *static_cast<const IndexExpressionSyntax &>(expression).Target);
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return IsFreeTargetAssignable(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression);
    default:
        return false;
    }
}

// Accepts a whole array held in a variable or field, but not a single element. The flag
// afterMember records that a member access lies further out. For field Tiles of element 2 of
// Layers, the member access passes true, the index is then allowed, and the identifier answers
// yes. For element 2 of Layers alone, the index is met with false and is refused.
bool SemanticAnalyzer::State::IsResizeTargetAssignable(const ExpressionSyntax &expression,
                                                       bool afterMember) {
    switch (expression.kind()) {
    case eSyntaxKind::IdentifierExpressionSyntax:
        return true;
    case eSyntaxKind::MemberAccessExpressionSyntax:
        return IsResizeTargetAssignable(
            *static_cast<const MemberAccessExpressionSyntax &>(expression).Target, true);
    case eSyntaxKind::IndexExpressionSyntax:
        return afterMember &&
               IsResizeTargetAssignable(
                   *static_cast<const IndexExpressionSyntax &>(expression).Target, true);
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        // Parentheses pass the flag on unchanged, so wrapping an element does not make it
        // acceptable.
        return IsResizeTargetAssignable(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression,
            afterMember);
    default:
        return false;
    }
}

// Answers yes only when the target is the parameter itself, perhaps in parentheses. A field
// reached through a parameter ends in the default case and stays a permitted target.
bool SemanticAnalyzer::State::IsResizeTargetParameter(const ExpressionSyntax &expression,
                                                      const Scope &scope) {
    switch (expression.kind()) {
    case eSyntaxKind::IdentifierExpressionSyntax: {
        // A name that resolves to nothing counts as not being a parameter.
        const Symbol *symbol =
            scope.TryResolve(static_cast<const IdentifierExpressionSyntax &>(expression).Name);
        return symbol && symbol->Kind == eSymbolKind::Parameter;
    }
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return IsResizeTargetParameter(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
    default:
        return false;
    }
}

} // namespace Morvane
