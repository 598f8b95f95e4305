// Facts about the whole program that the emitter needs before and while it writes.
#include "CEmitterState.h"

#include "support/NameComparison.h"

#include <algorithm>

namespace Morvane {

namespace {

// Symbols in first-seen order, each once (value equality).
class SymbolSet {
public:
    // The set and the vector grow together, so the vector never holds two equal symbols. A later
    // object equal to one already held is dropped, and the first keeps its place.
    void insert(const DeclaredSymbol &symbol) {
        if (!m_seen.contains(symbol)) {
            m_seen.insert(symbol);
            m_symbols.push_back(symbol);
        }
    }

    // Callable only on an rvalue, because it moves the vector out while m_seen stays filled. An
    // object used again afterwards would refuse symbols that its list no longer holds.
    std::vector<DeclaredSymbol> sortedByName() && {
        // The sort is stable, so different symbols whose names compare equal stay in first-seen
        // order and the result is the same on each run.
        std::stable_sort(m_symbols.begin(), m_symbols.end(),
                         [](const DeclaredSymbol &a, const DeclaredSymbol &b) {
                             return compareNames(a.Name, b.Name) < 0;
                         });
        return std::move(m_symbols);
    }

    std::vector<DeclaredSymbol> inFirstSeenOrder() && { return std::move(m_symbols); }

private:
    DeclaredSymbolSet m_seen;
    std::vector<DeclaredSymbol> m_symbols;
};

} // namespace

// Rank 1 is required on both paths: a field of rank 2 gives false even when IsRuntimeManagedArray
// is set.
bool CEmitter::State::IsResizableArrayField(const FieldSymbol &field) const {
    return field.ArrayRank == 1 &&
           (ResizableArrayFields.contains(field) || field.IsRuntimeManagedArray);
}

// Narrower than IsResizableArrayField: a type whose fields are only marked IsRuntimeManagedArray
// is not included. It reads m_model and ResizableArrayFields, so both must be initialised before
// the call.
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
    // The last call met wins.
    for (const BoundInvocationExpression *invocation : m_scan.ExternalCalls) {
        // The unchecked cast relies on the scan, which records a call in ExternalCalls only after
        // its target has proved to be a routine reference.
        const RoutineSymbol &callee =
            *static_cast<const BoundRoutineReferenceExpression &>(*invocation->Target).Symbol;
        auto parameters = std::make_shared<std::vector<ExternalRoutineParameterPrototype>>();
        // Parameter types come from the arguments of this call. A Void argument is recorded as
        // Unknown, since C has no parameter of type void, and a type name is kept for user-defined
        // arguments alone.
        for (const auto &argument : *invocation->Arguments) {
            const bool isObject = argument->Type == eSemanticType::UserDefined;
            parameters->push_back(
                {argument->Type == eSemanticType::Void ? eSemanticType::Unknown : argument->Type,
                 isObject ? argument->UserDefinedTypeName : std::nullopt,
                 GetIndexableArrayRank(*argument)});
        }
        const bool isStatement = invocation->Type == eSemanticType::Void;
        // The whole entry is replaced, not merged: if F is called with one argument and later with
        // two, a single prototype with two parameters remains. A call typed Void also replaces the
        // callee's declared return type with Void.
        prototypes.insertOrAssign(
            callee.Name,
            {callee.Name, isStatement ? eSemanticType::Void : callee.ReturnType,
             isStatement ? std::nullopt : callee.ReturnUserDefinedTypeName, std::move(parameters)});
    }
    std::vector<ExternalRoutinePrototype> sorted;
    sorted.reserve(std::size_t(prototypes.size()));
    for (const auto &entry : prototypes)
        sorted.push_back(entry.value);
    // The prototypes follow the order of their names, not that of the calls, so moving a call does
    // not by itself reorder them.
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
    for (const DeclaredSymbol *symbol : m_scan.TopLevel.ImplicitVariables.symbols())
        symbols.insert(*symbol);
    // A loop variable that is also read in an expression is in both lists; the set reduces it to
    // one global.
    for (const DeclaredSymbol *variable : m_scan.TopLevel.UndeclaredLoopVariables)
        symbols.insert(*variable);
    return std::move(symbols).sortedByName();
}

// The optional tells an empty result from one not yet collected, so a program without implicit
// globals is not searched again. The reference points into this State and must not outlive it.
const std::vector<DeclaredSymbol> &CEmitter::State::implicitGlobalSymbols() {
    if (!m_implicitGlobals)
        m_implicitGlobals = CollectImplicitGlobalSymbols();
    return *m_implicitGlobals;
}

// Looks only at the program's direct statements, without descending into nested ones, so a Dim
// inside a block is not found here. It cannot be const because it may fill the cache of implicit
// globals.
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
                // Arrays with written sizes are left out: Dim a(5) is skipped, while Dim b() and a
                // plain Dim c have no dimensions and are kept.
                if (variable->Dimensions->empty())
                    symbols.insert(*variable->Symbol);
            }
        }
    }
    for (const DeclaredSymbol &symbol : implicitGlobalSymbols())
        symbols.insert(symbol);
    return std::move(symbols).sortedByName();
}

// Keeps first-seen order where the global collectors sort by name. UndeclaredLoopVariables is not
// read, so such a variable appears here only if an expression in the routine also names it.
std::vector<DeclaredSymbol>
CEmitter::State::CollectImplicitLocalSymbols(const CEmitterProgramScan::Scope &routineScope) const {
    SymbolSet symbols;
    for (const DeclaredSymbol *symbol : routineScope.ImplicitVariables.symbols())
        symbols.insert(*symbol);
    return std::move(symbols).inFirstSeenOrder();
}

} // namespace Morvane
