#include "SemanticAnalyzerState.h"

#include "IdentifierTypeFacts.h"

namespace Morvane {

namespace {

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
    return syntaxCast<IdentifierExpressionSyntax>(target).get();
}

template <typename Symbols>
DeclaredSymbolList joinedList(std::vector<DeclaredSymbol> explicitSymbols,
                              const Symbols &implicitSymbols) {
    for (const auto &[name, symbol] : implicitSymbols)
        explicitSymbols.push_back(symbol);
    return std::make_shared<const std::vector<DeclaredSymbol>>(std::move(explicitSymbols));
}

} // namespace

DeclaredSymbolList
SemanticAnalyzer::State::CollectGlobalSymbols(const StatementList &statements) const {
    std::vector<DeclaredSymbol> symbols;
    NameSet explicitNames;
    const auto collectDeclarations = [&](const StatementSyntax &statement) {
        const auto add = [&](const DeclaratorSyntax &declarator, eDeclaredSymbolKind kind,
                             TypePair type, int arrayRank) {
            if (m_enumDeclarations.contains(declarator.Name))
                throwSemanticError(declarator.position(),
                                   u'\'' + declarator.Name +
                                       QStringLiteral("' is already defined as an enum"));
            symbols.push_back(DeclaredSymbol{declarator.Name, kind, type.Type, declarator.FileName,
                                             declarator.LineNumber, declarator.ColumnNumber,
                                             std::move(type.UserDefinedTypeName), arrayRank});
            explicitNames.insert(declarator.Name);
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
        forEachNestedStatementList(*statement, [&](const StatementList &nested) {
            walkStatements(nested, collectDeclarations);
        });
    }

    NameMap<DeclaredSymbol> implicitGlobals;
    CollectImplicitGlobals(statements, explicitNames, implicitGlobals);
    return joinedList(std::move(symbols), implicitGlobals);
}

void SemanticAnalyzer::State::CollectImplicitGlobals(
    const StatementList &statements, const NameSet &explicitNames,
    NameMap<DeclaredSymbol> &implicitGlobals) const {
    const auto isGlobal = [&](const QString &name) {
        return explicitNames.contains(name) || implicitGlobals.contains(name);
    };
    // The checks resolved such a name to its suffixed twin, so it must not become a second
    // variable that the assignment would reach.
    const auto hasSuffixedTwin = [&](const QString &name) {
        for (const QChar suffix : {u'$', u'%', u'!', u'#'}) {
            if (isGlobal(name + suffix))
                return true;
        }
        return false;
    };
    walkStatements(statements, [&](const StatementSyntax &statement) {
        const IdentifierExpressionSyntax *target = assignedIdentifier(statement);
        if (!target || isGlobal(target->Name) || m_routineSignatures.contains(target->Name) ||
            hasSuffixedTwin(target->Name))
            return;
        implicitGlobals.insert(target->Name, implicitVariable(*target));
    });
}

RoutineSymbolList
SemanticAnalyzer::State::CollectRoutineSymbols(const StatementList &statements,
                                               const DeclaredSymbolList &globalSymbols) const {
    NameSet maskedNames;
    for (const DeclaredSymbol &symbol : *globalSymbols)
        maskedNames.insert(symbol.Name);
    for (const auto &[name, signature] : m_routineSignatures)
        maskedNames.insert(name);

    std::vector<RoutineSymbol> routines;
    for (const auto &statement : statements) {
        if (const auto function = syntaxCast<FunctionDeclarationStatementSyntax>(statement)) {
            TypePair returnType = GetDeclaredType(function->Name, function->ReturnType);
            auto parameters = CollectParameters(function->Parameters, maskedNames);
            routines.push_back(RoutineSymbol{
                function->Name, eRoutineKind::Function, returnType.Type, std::move(parameters),
                CollectLocals(*function->Body->Statements, maskedNames), function->FileName,
                function->LineNumber, function->ColumnNumber,
                std::move(returnType.UserDefinedTypeName)});
        } else if (const auto sub = syntaxCast<SubDeclarationStatementSyntax>(statement)) {
            auto parameters = CollectParameters(sub->Parameters, maskedNames);
            routines.push_back(RoutineSymbol{
                sub->Name, eRoutineKind::Sub, eSemanticType::Void, std::move(parameters),
                CollectLocals(*sub->Body->Statements, maskedNames), sub->FileName, sub->LineNumber,
                sub->ColumnNumber, std::nullopt});
        }
    }
    return std::make_shared<const std::vector<RoutineSymbol>>(std::move(routines));
}

DeclaredSymbolList
SemanticAnalyzer::State::CollectParameters(const SyntaxList<ParameterSyntax> &parameters,
                                           const NameSet &maskedNames) const {
    std::vector<DeclaredSymbol> symbols;
    symbols.reserve(parameters->size());
    for (const auto &parameter : *parameters) {
        if (maskedNames.contains(parameter->Name))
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

DeclaredSymbolList SemanticAnalyzer::State::CollectLocals(const StatementList &statements,
                                                          const NameSet &maskedNames) const {
    std::vector<DeclaredSymbol> locals;
    NameSet explicitLocalNames;
    const auto add = [&](const PositionedSyntax &node, const QString &name, const char *what,
                         eDeclaredSymbolKind kind, TypePair type, int arrayRank) {
        if (maskedNames.contains(name))
            throwSemanticError(node.position(),
                               QString::fromLatin1(what) + QStringLiteral(" '") + name +
                                   QStringLiteral("' masks a global variable or routine"));
        locals.push_back(DeclaredSymbol{name, kind, type.Type, node.FileName, node.LineNumber,
                                        node.ColumnNumber, std::move(type.UserDefinedTypeName),
                                        arrayRank});
        explicitLocalNames.insert(name);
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
            break;
        }
    });

    NameMap<DeclaredSymbol> implicitLocals;
    CollectImplicitLocals(statements, explicitLocalNames, maskedNames, implicitLocals);
    return joinedList(std::move(locals), implicitLocals);
}

void SemanticAnalyzer::State::CollectImplicitLocals(const StatementList &statements,
                                                    const NameSet &explicitLocalNames,
                                                    const NameSet &maskedNames,
                                                    NameMap<DeclaredSymbol> &implicitLocals) const {
    walkStatements(statements, [&](const StatementSyntax &statement) {
        if (const IdentifierExpressionSyntax *target = assignedIdentifier(statement))
            RegisterImplicitLocal(*target, explicitLocalNames, maskedNames, implicitLocals);
    });
}

// The masked names hold the global symbols' and the routines' names.
void SemanticAnalyzer::State::RegisterImplicitLocal(const IdentifierExpressionSyntax &target,
                                                    const NameSet &explicitLocalNames,
                                                    const NameSet &maskedNames,
                                                    NameMap<DeclaredSymbol> &implicitLocals) const {
    if (explicitLocalNames.contains(target.Name) || implicitLocals.contains(target.Name) ||
        maskedNames.contains(target.Name))
        return;
    implicitLocals.insert(target.Name, implicitVariable(target));
}

// The symbols that the validation of the type declarations made, in statement order.
std::vector<TypeSymbol> SemanticAnalyzer::State::CollectTypeSymbols() const {
    std::vector<TypeSymbol> types;
    types.reserve(std::size_t(m_userTypes.size()));
    for (const auto &[name, type] : m_userTypes)
        types.push_back(type);
    return types;
}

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
            if (member->Value && TryGetIntegerLiteral(*member->Value, value))
                counter = quint64(value);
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
