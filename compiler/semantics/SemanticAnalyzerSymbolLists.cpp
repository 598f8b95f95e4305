/*
 * Builds the lists of globals, routines, types and enums that describe an analyzed program.
 * Variables come in two groups: the explicitly declared ones, then those that exist only because
 * an assignment names them. The globals must be collected first, since CollectRoutineSymbols takes
 * their list to reject parameters and locals that mask one and to keep assignments to globals out
 * of the locals. The methods only read the analyzer's enum, routine and type tables, so these must
 * be filled beforehand. Most lists are returned as shared pointers to constant vectors, so holders
 * can share them without copying.
 */
#include "SemanticAnalyzerState.h"

#include "IdentifierTypeFacts.h"

#include <QVarLengthArray>

namespace Morvane {

namespace {

// The assignment target stands in for a declaration: it supplies the name and the position, and
// the suffix alone supplies the type, which may be Unknown. Such a variable has no user-defined
// type and is never an array.
DeclaredSymbol implicitVariable(const IdentifierExpressionSyntax &target) {
    return DeclaredSymbol{target.Name,
                          eDeclaredSymbolKind::Variable,
                          IdentifierTypeFacts::GetTypeFromIdentifierSuffix(target.Name),
                          target.FileName,
                          target.LineNumber,
                          target.ColumnNumber,
                          std::nullopt,
                          0};
}

// The identifier that an assignment statement assigns to, or null for a member or element.
const IdentifierExpressionSyntax *assignedIdentifier(const StatementSyntax &statement) {
    if (statement.kind() != eSyntaxKind::AssignmentStatementSyntax)
        return nullptr;
    const auto &target = static_cast<const AssignmentStatementSyntax &>(statement).Target;
    return syntaxCast<IdentifierExpressionSyntax>(target);
}

// Puts the implicit symbols after the explicit ones, in the order of the given table, and freezes
// the result. The explicit vector is taken by value so that callers can move theirs in.
template <typename Symbols>
DeclaredSymbolList joinedList(std::vector<DeclaredSymbol> explicitSymbols,
                              const Symbols &implicitSymbols) {
    for (const auto &entry : implicitSymbols)
        explicitSymbols.push_back(entry.value);
    return std::make_shared<const std::vector<DeclaredSymbol>>(std::move(explicitSymbols));
}

} // namespace

// Works in three steps: top-level declarations, declarations inside nested blocks, then implicit
// globals. The last step needs the complete set of explicit names, so it cannot be merged into the
// others.
DeclaredSymbolList
SemanticAnalyzer::State::CollectGlobalSymbols(const StatementList &statements) const {
    std::vector<DeclaredSymbol> symbols;
    // Holds each explicit name once for lookups, while the symbols vector keeps every declaration,
    // even if two blocks declare the same name.
    NameTable explicitNames;
    const auto collectDeclarations = [&](const StatementSyntax &statement) {
        const auto add = [&](const DeclaratorSyntax &declarator, eDeclaredSymbolKind kind,
                             TypePair type, int arrayRank) {
            const NameKey name(declarator.Name);
            // Enum names share the namespace of the globals, so a constant or variable may not
            // reuse one. This applies to declarations in nested blocks as well.
            if (m_enumDeclarations.contains(name))
                throwSemanticError(declarator.position(),
                                   u'\'' + declarator.Name +
                                       QStringLiteral("' is already defined as an enum"));
            symbols.push_back(DeclaredSymbol{declarator.Name, kind, type.Type, declarator.FileName,
                                             declarator.LineNumber, declarator.ColumnNumber,
                                             std::move(type.UserDefinedTypeName), arrayRank});
            // The check keeps the table free of repeats. The hash already computed for the lookup
            // is handed on, so the name is not hashed again.
            if (!explicitNames.contains(name))
                explicitNames.append(name.hash(), declarator.Name, declarator.Name.size(), true);
        };
        if (statement.kind() == eSyntaxKind::ConstStatementSyntax) {
            for (const auto &declarator :
                 *static_cast<const ConstStatementSyntax &>(statement).Constants)
                add(*declarator, eDeclaredSymbolKind::Constant, constantType(*declarator), 0);
        } else if (statement.kind() == eSyntaxKind::DimStatementSyntax) {
            for (const auto &declarator :
                 *static_cast<const DimStatementSyntax &>(statement).Variables)
                add(*declarator, eDeclaredSymbolKind::Variable,
                    GetDeclaredType(declarator->Name, declarator->TypeClause),
                    variableArrayRank(*declarator));
        }
    };
    for (const auto &statement : statements)
        collectDeclarations(*statement);
    // Declarations in blocks of the top-level code are globals too, so that the binder finds
    // them; they follow the top-level ones in walk order.
    for (const auto &statement : statements) {
        // For an If block with "Dim a" that is followed by a top-level "Dim b", the list is b, a:
        // the first loop has already added b before this one looks into the block.
        forEachNestedStatementList(*statement, [&](const StatementList &nested) {
            walkStatements(nested, collectDeclarations);
        });
    }

    NameMap<DeclaredSymbol> implicitGlobals;
    CollectImplicitGlobals(statements, explicitNames, implicitGlobals);
    return joinedList(std::move(symbols), implicitGlobals);
}

// Adds a global for each assigned identifier that nothing else accounts for. Because the explicit
// names are complete by now, "x = 1" followed by "Dim x" adds nothing.
void SemanticAnalyzer::State::CollectImplicitGlobals(
    const StatementList &statements, const NameTable &explicitNames,
    NameMap<DeclaredSymbol> &implicitGlobals) const {
    // Reads the table while the walk fills it, so the second assignment to a name finds the entry
    // made by the first.
    const auto isGlobal = [&](const NameKey &name) {
        return explicitNames.contains(name) || implicitGlobals.contains(name);
    };
    // The checks resolved such a name to its suffixed twin, so it must not become a second
    // variable that the assignment would reach.
    const auto hasSuffixedTwin = [&](const QString &name) {
        QVarLengthArray<QChar, 32> twin(name.cbegin(), name.cend());
        // Reserves one extra place at the end of the copied name, which the loop overwrites with
        // each suffix in turn. For "count" it looks up count$, count%, count! and count# without
        // building four strings.
        twin.append(QChar());
        for (const QChar suffix : {u'$', u'%', u'!', u'#'}) {
            twin.back() = suffix;
            if (isGlobal(NameKey(QStringView(twin.constData(), twin.size()))))
                return true;
        }
        return false;
    };
    walkStatements(statements, [&](const StatementSyntax &statement) {
        const IdentifierExpressionSyntax *target = assignedIdentifier(statement);
        if (!target)
            return;
        const NameKey name(target->Name);
        // Assigning to a routine's name does not create a variable either. The twin test comes
        // last because it may need up to four lookups.
        if (isGlobal(name) || m_routineSignatures.contains(name) || hasSuffixedTwin(target->Name))
            return;
        // The first assignment in walk order gives the variable its spelling, type and position.
        implicitGlobals.append(name.hash(), target->Name, target->Name.size(),
                               implicitVariable(*target));
    });
}

// True for a name that already belongs to a global or a routine. Explicit locals and parameters
// treat this as an error, whereas CollectLocals uses it to leave out assignments that reach a
// global.
bool SemanticAnalyzer::State::isMaskedName(const NameKey &name,
                                           const NameTable &globalNames) const {
    return globalNames.contains(name) || m_routineSignatures.contains(name);
}

// Looks only at the statements directly in the list, which suffices because routine declarations
// are rejected anywhere but at top level. The routines keep their source order.
RoutineSymbolList
SemanticAnalyzer::State::CollectRoutineSymbols(const StatementList &statements,
                                               const DeclaredSymbolList &globalSymbols) const {
    NameTable globalNames;
    // The given list includes the implicit globals, so a parameter also may not reuse a name that
    // top-level code merely assigns to.
    for (const DeclaredSymbol &symbol : *globalSymbols)
        globalNames.insert(symbol.Name, true);

    std::vector<RoutineSymbol> routines;
    for (const auto &statement : statements) {
        if (const auto function = syntaxCast<FunctionDeclarationStatementSyntax>(statement)) {
            TypePair returnType = GetDeclaredType(function->Name, function->ReturnType);
            // The parameters are collected before the locals, so a masking parameter is reported
            // ahead of a masking local of the same routine.
            auto parameters = CollectParameters(function->Parameters, globalNames);
            routines.push_back(RoutineSymbol{
                function->Name, eRoutineKind::Function, returnType.Type, std::move(parameters),
                CollectLocals(*function->Body->Statements, globalNames), function->FileName,
                function->LineNumber, function->ColumnNumber,
                std::move(returnType.UserDefinedTypeName)});
        } else if (const auto sub = syntaxCast<SubDeclarationStatementSyntax>(statement)) {
            auto parameters = CollectParameters(sub->Parameters, globalNames);
            routines.push_back(RoutineSymbol{
                sub->Name, eRoutineKind::Sub, eSemanticType::Void, std::move(parameters),
                CollectLocals(*sub->Body->Statements, globalNames), sub->FileName, sub->LineNumber,
                sub->ColumnNumber, std::nullopt});
        }
    }
    return std::make_shared<const std::vector<RoutineSymbol>>(std::move(routines));
}

// Keeps the parameters in declaration order, so that an index in this list is also the position in
// the signature. Type and array rank are taken from the declaration itself.
DeclaredSymbolList
SemanticAnalyzer::State::CollectParameters(SyntaxList<ParameterSyntax> parameters,
                                           const NameTable &globalNames) const {
    std::vector<DeclaredSymbol> symbols;
    symbols.reserve(parameters->size());
    for (const auto &parameter : *parameters) {
        if (isMaskedName(NameKey(parameter->Name), globalNames))
            throwSemanticError(parameter->position(),
                               QStringLiteral("parameter '") + parameter->Name +
                                   QStringLiteral("' masks a global variable or routine"));
        TypePair type = GetDeclaredType(parameter->Name, parameter->TypeClause);
        symbols.push_back(
            DeclaredSymbol{parameter->Name, eDeclaredSymbolKind::Parameter, type.Type,
                           parameter->FileName, parameter->LineNumber, parameter->ColumnNumber,
                           std::move(type.UserDefinedTypeName), parameter->ArrayRank});
    }
    return std::make_shared<const std::vector<DeclaredSymbol>>(std::move(symbols));
}

// The explicit locals in walk order, then the implicit ones: the targets of assignments that
// name no explicit local, global or routine, each once.
DeclaredSymbolList SemanticAnalyzer::State::CollectLocals(const StatementList &statements,
                                                          const NameTable &globalNames) const {
    std::vector<DeclaredSymbol> locals;
    locals.reserve(8); // a usual routine's count, so that the list seldom grows
    NameTable explicitLocalNames;
    // Targets are only noted during the walk and judged after it, because a later Dim or For can
    // still make the name explicit. The pointers refer to nodes of the syntax tree, which outlives
    // this call.
    QVarLengthArray<const IdentifierExpressionSyntax *, 32> assignedTargets;
    // Adds an explicit local or raises an error if it would mask a global or a routine. The text
    // in what is only for that message. Each declaration gets its own entry, but the lookup table
    // takes a name once.
    const auto add = [&](const PositionedSyntax &node, const QString &name, const char *what,
                         eDeclaredSymbolKind kind, TypePair type, int arrayRank) {
        const NameKey key(name);
        if (isMaskedName(key, globalNames))
            throwSemanticError(node.position(),
                               QString::fromLatin1(what) + QStringLiteral(" '") + name +
                                   QStringLiteral("' masks a global variable or routine"));
        locals.push_back(DeclaredSymbol{name, kind, type.Type, node.FileName, node.LineNumber,
                                        node.ColumnNumber, std::move(type.UserDefinedTypeName),
                                        arrayRank});
        if (!explicitLocalNames.contains(key))
            explicitLocalNames.append(key.hash(), name, name.size(), true);
    };
    walkStatements(statements, [&](const StatementSyntax &statement) {
        switch (statement.kind()) {
        case eSyntaxKind::ConstStatementSyntax:
            for (const auto &declarator :
                 *static_cast<const ConstStatementSyntax &>(statement).Constants)
                add(*declarator, declarator->Name, "local constant", eDeclaredSymbolKind::Constant,
                    constantType(*declarator), 0);
            break;
        case eSyntaxKind::DimStatementSyntax:
            for (const auto &declarator :
                 *static_cast<const DimStatementSyntax &>(statement).Variables)
                add(*declarator, declarator->Name, "local variable", eDeclaredSymbolKind::Variable,
                    GetDeclaredType(declarator->Name, declarator->TypeClause),
                    variableArrayRank(*declarator));
            break;
        // A loop variable counts as explicitly declared, so an assignment to it inside the loop
        // does not create a second, implicit variable. Two loops over the same name give two
        // entries.
        case eSyntaxKind::ForStatementSyntax: {
            const IdentifierExpressionSyntax &variable =
                *static_cast<const ForStatementSyntax &>(statement).Variable;
            add(variable, variable.Name, "for loop variable", eDeclaredSymbolKind::Variable,
                TypePair{IdentifierTypeFacts::GetTypeFromIdentifierSuffix(variable.Name),
                         std::nullopt},
                0);
            break;
        }
        default:
            // assignedIdentifier tests the kind itself, so every remaining statement can be passed
            // to it and yields null unless it assigns to a plain identifier.
            if (const IdentifierExpressionSyntax *target = assignedIdentifier(statement))
                assignedTargets.push_back(target);
            break;
        }
    });

    NameMap<DeclaredSymbol> implicitLocals;
    for (const IdentifierExpressionSyntax *target : assignedTargets) {
        const NameKey name(target->Name);
        // Here a global or routine name is skipped silently, unlike in the explicit case: the
        // assignment means the existing symbol and declares nothing. For "x = 1, y = 2, y = 3, Dim
        // x" the result is x from the Dim, then y once.
        if (explicitLocalNames.contains(name) || implicitLocals.contains(name) ||
            isMaskedName(name, globalNames))
            continue;
        implicitLocals.append(name.hash(), target->Name, target->Name.size(),
                              implicitVariable(*target));
    }
    return joinedList(std::move(locals), implicitLocals);
}

// The symbols that the validation of the type declarations made, in statement order.
std::vector<TypeSymbol> SemanticAnalyzer::State::CollectTypeSymbols() const {
    std::vector<TypeSymbol> types;
    types.reserve(std::size_t(m_userTypes.size()));
    // Copies the entries, so the analyzer's own table stays intact and the caller owns the result.
    for (const auto &entry : m_userTypes)
        types.push_back(entry.value);
    return types;
}

// Gives every member its numeric value: the literal if there is one, otherwise one more than the
// previous member, starting from 0. The members A, B = 5, C get 0, 5 and 6.
EnumSymbolList SemanticAnalyzer::State::CollectEnumSymbols(const StatementList &statements) const {
    std::vector<EnumSymbol> enums;
    for (const auto &statement : statements) {
        const auto declaration = syntaxCast<EnumDeclarationStatementSyntax>(statement);
        if (!declaration)
            continue;
        std::vector<EnumMemberSymbol> members;
        members.reserve(declaration->Members->size());
        // Unsigned, so that counting on past the largest value wraps instead of overflowing.
        quint64 counter = 0;
        for (const auto &member : *declaration->Members) {
            qint64 value = 0;
            // Only an integer literal resets the count. If the expression is absent or is no such
            // literal, the member simply takes the next number.
            if (member->Value && TryGetIntegerLiteral(*member->Value, value))
                counter = quint64(value);
            // The cast back to signed restores negative values: a literal of -1 is held as the
            // largest unsigned number and read back as -1, and the increment below wraps it to 0
            // for the next member.
            members.push_back(EnumMemberSymbol{member->Name, qint64(counter)});
            ++counter;
        }
        enums.push_back(
            EnumSymbol{declaration->Name,
                       std::make_shared<const std::vector<EnumMemberSymbol>>(std::move(members)),
                       declaration->FileName, declaration->LineNumber, declaration->ColumnNumber});
    }
    return std::make_shared<const std::vector<EnumSymbol>>(std::move(enums));
}

} // namespace Morvane
