// Facts about the whole program that the emitter needs before and while it writes.
#include "CEmitterState.h"

#include "support/NameComparison.h"

#include <algorithm>

namespace Morvane {

namespace {

bool isResizeOrLoadPixels(const BoundExpression &expression) {
    if (expression.kind() != eBoundNodeKind::BoundSystemFunctionCallExpression)
        return false;
    const auto function =
        static_cast<const BoundSystemFunctionCallExpression &>(expression).Function;
    return function == eSystemFunction::Resize || function == eSystemFunction::LoadImagePixels;
}

// The array arguments of every Resize and LoadImagePixels call of the program.
template <typename Visit>
void forEachResizableArrayTarget(const BoundProgram &program, Visit &&visit) {
    forEachExpressionOnce(program, [&visit](const BoundExpression &expression) {
        if (isResizeOrLoadPixels(expression))
            visit(GetResizableArrayTargetArgument(
                static_cast<const BoundSystemFunctionCallExpression &>(expression)));
    });
}

// Symbols in first-seen order, each once (value equality).
class SymbolSet {
public:
    void insert(const DeclaredSymbol &symbol) {
        if (!m_seen.contains(symbol)) {
            m_seen.insert(symbol);
            m_symbols.push_back(symbol);
        }
    }

    std::vector<DeclaredSymbol> sortedByName() && {
        std::stable_sort(m_symbols.begin(), m_symbols.end(),
                         [](const DeclaredSymbol &a, const DeclaredSymbol &b) {
                             return compareNames(a.Name, b.Name) < 0;
                         });
        return std::move(m_symbols);
    }

    std::vector<DeclaredSymbol> inFirstSeenOrder() && { return std::move(m_symbols); }

private:
    QSet<DeclaredSymbol> m_seen;
    std::vector<DeclaredSymbol> m_symbols;
};

} // namespace

bool CEmitter::State::IsResizableArrayField(const FieldSymbol &field) const {
    return field.ArrayRank == 1 &&
           (ResizableArrayFields.contains(field) || field.IsRuntimeManagedArray);
}

QSet<DeclaredSymbol> CEmitter::State::CollectResizableArrays() const {
    QSet<DeclaredSymbol> arrays;
    forEachResizableArrayTarget(*m_program, [&arrays](const BoundExpression &target) {
        if (target.kind() == eBoundNodeKind::BoundVariableExpression)
            arrays.insert(*static_cast<const BoundVariableExpression &>(target).Symbol);
    });
    // A variable declared with empty parentheses has no size to be fixed at.
    EnumerateStatements(*m_program, [&arrays](const BoundStatement &statement) {
        if (statement.kind() != eBoundNodeKind::BoundDimStatement)
            return;
        for (const auto &variable : *static_cast<const BoundDimStatement &>(statement).Variables) {
            if (variable->Symbol->ArrayRank == 1 && variable->Dimensions->empty())
                arrays.insert(*variable->Symbol);
        }
    });
    return arrays;
}

QSet<FieldSymbol> CEmitter::State::CollectResizableArrayFields() const {
    QSet<FieldSymbol> fields;
    forEachResizableArrayTarget(*m_program, [&fields](const BoundExpression &target) {
        if (target.kind() != eBoundNodeKind::BoundMemberAccessExpression)
            return;
        const FieldSymbol &field = *static_cast<const BoundMemberAccessExpression &>(target).Field;
        if (field.ArrayRank == 1)
            fields.insert(field);
    });
    return fields;
}

NameSet CEmitter::State::CollectTypesWithResizableArrayFields() const {
    const QSet<FieldSymbol> &fields = ResizableArrayFields;
    NameSet types;
    for (const TypeSymbol &type : *m_model.Types) {
        const bool hasField =
            std::any_of(type.Fields->cbegin(), type.Fields->cend(),
                        [&fields](const FieldSymbol &field) { return fields.contains(field); });
        if (hasField)
            types.insert(type.Name);
    }
    return types;
}

std::vector<CEmitter::ExternalRoutinePrototype>
CEmitter::State::CollectExternalRoutinePrototypes() const {
    NameMap<ExternalRoutinePrototype> prototypes;
    // Each call where the program walk meets it last, so the last call met still wins.
    forEachExpressionOnce(*m_program, [&](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundInvocationExpression)
            return;
        const auto &invocation = static_cast<const BoundInvocationExpression &>(expression);
        const auto reference = boundCast<BoundRoutineReferenceExpression>(invocation.Target);
        if (!reference)
            return;
        const RoutineSymbol &callee = *reference->Symbol;
        if (!isExternalRoutineName(m_programRoutines, callee.Name))
            return;
        auto parameters = std::make_shared<std::vector<ExternalRoutineParameterPrototype>>();
        for (const auto &argument : *invocation.Arguments) {
            const bool isObject = argument->Type == eSemanticType::UserDefined;
            parameters->push_back(
                {argument->Type == eSemanticType::Void ? eSemanticType::Unknown : argument->Type,
                 isObject ? argument->UserDefinedTypeName : std::nullopt,
                 GetIndexableArrayRank(*argument)});
        }
        const bool isStatement = invocation.Type == eSemanticType::Void;
        prototypes.insertOrAssign(
            callee.Name,
            {callee.Name, isStatement ? eSemanticType::Void : callee.ReturnType,
             isStatement ? std::nullopt : callee.ReturnUserDefinedTypeName, std::move(parameters)});
    });
    std::vector<ExternalRoutinePrototype> sorted;
    sorted.reserve(prototypes.entries().size());
    for (const auto &entry : prototypes)
        sorted.push_back(entry.second);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ExternalRoutinePrototype &a, const ExternalRoutinePrototype &b) {
                         return compareNames(a.Name, b.Name) < 0;
                     });
    return sorted;
}

// Only the program's own statements give globals: an undeclared name in a routine is a
// local of that routine (CollectImplicitLocalSymbols), so each call has its own value.
std::vector<DeclaredSymbol> CEmitter::State::CollectImplicitGlobalSymbols() const {
    SymbolSet symbols;
    forEachExpressionOnce(m_program->Statements, [&symbols](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundVariableExpression)
            return;
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        if (isImplicitVariableSymbol(symbol))
            symbols.insert(symbol);
    });
    for (const auto &statement : *m_program->Statements) {
        EnumerateStatements(*statement, [&symbols](const BoundStatement &nested) {
            if (nested.kind() != eBoundNodeKind::BoundForStatement)
                return;
            const DeclaredSymbol &variable =
                *static_cast<const BoundForStatement &>(nested).Variable;
            if (isUndeclaredSymbol(variable))
                symbols.insert(variable);
        });
    }
    return std::move(symbols).sortedByName();
}

const std::vector<DeclaredSymbol> &CEmitter::State::implicitGlobalSymbols() {
    if (!m_implicitGlobals)
        m_implicitGlobals = CollectImplicitGlobalSymbols();
    return *m_implicitGlobals;
}

std::vector<DeclaredSymbol> CEmitter::State::CollectGlobalDebugSymbols() {
    SymbolSet symbols;
    for (const auto &statement : *m_program->Statements) {
        if (statement->kind() == eBoundNodeKind::BoundConstStatement) {
            for (const auto &constant :
                 *static_cast<const BoundConstStatement &>(*statement).Constants)
                symbols.insert(*constant->Symbol);
        } else if (statement->kind() == eBoundNodeKind::BoundDimStatement) {
            for (const auto &variable :
                 *static_cast<const BoundDimStatement &>(*statement).Variables) {
                if (variable->Dimensions->empty())
                    symbols.insert(*variable->Symbol);
            }
        }
    }
    for (const DeclaredSymbol &symbol : implicitGlobalSymbols())
        symbols.insert(symbol);
    return std::move(symbols).sortedByName();
}

std::vector<DeclaredSymbol>
CEmitter::State::CollectImplicitLocalSymbols(const BoundRoutine &routine) const {
    SymbolSet symbols;
    forEachExpressionOnce(routine.Body->Statements, [&symbols](const BoundExpression &expression) {
        if (expression.kind() != eBoundNodeKind::BoundVariableExpression)
            return;
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        if (isImplicitVariableSymbol(symbol))
            symbols.insert(symbol);
    });
    return std::move(symbols).inFirstSeenOrder();
}

} // namespace Morvane
