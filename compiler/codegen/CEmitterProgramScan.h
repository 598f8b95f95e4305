#pragma once

#include "BoundProgramWalks.h"
#include "semantics/BoundTree.h"

#include <QHashFunctions>
#include <QSet>

#include <unordered_set>
#include <vector>

namespace Morvane {

// Declared symbols by value, hashed by where each is declared: equal symbols share it, and
// hashing their name and file texts cost more than the lookups themselves.
class DeclaredSymbolSet {
public:
    void insert(const DeclaredSymbol &symbol) { m_symbols.insert(symbol); }
    bool contains(const DeclaredSymbol &symbol) const { return m_symbols.contains(symbol); }
    qsizetype size() const { return qsizetype(m_symbols.size()); }
    bool isEmpty() const { return m_symbols.empty(); }
    auto cbegin() const { return m_symbols.cbegin(); }
    auto cend() const { return m_symbols.cend(); }

private:
    struct PositionHash {
        std::size_t operator()(const DeclaredSymbol &symbol) const noexcept {
            return qHashMulti(0, symbol.LineNumber, symbol.ColumnNumber, symbol.Name.size());
        }
    };
    std::unordered_set<DeclaredSymbol, PositionHash> m_symbols;
};

// What the emitter must know of the whole program before it writes, gathered in one walk of
// every statement and its own expressions: each further walk of a large tree costs mostly
// cache misses.
struct CEmitterProgramScan {
    // Symbol objects in the order the walk first meets each.
    class SymbolList {
    public:
        void add(const DeclaredSymbol *symbol);
        const std::vector<const DeclaredSymbol *> &symbols() const { return m_symbols; }

    private:
        std::vector<const DeclaredSymbol *> m_symbols;
        // Filled only once the list is too long to search.
        QSet<const DeclaredSymbol *> m_seen;
    };

    // The program's own statements, or one routine body.
    struct Scope {
        // Const, Dim and loop variables and undeclared variables.
        SymbolList Symbols;
        // Undeclared variables met in expressions that need storage (isImplicitVariableSymbol).
        SymbolList ImplicitVariables;
        // Loop variables that no declaration introduced.
        std::vector<const DeclaredSymbol *> UndeclaredLoopVariables;
    };

    explicit CEmitterProgramScan(const BoundProgram &program);

    Scope TopLevel;
    // One per routine, in the program's order.
    std::vector<Scope> Routines;
    // Every call of a routine the program does not define, in walk order.
    std::vector<const BoundInvocationExpression *> ExternalCalls;
    // Arrays that Resize or LoadImagePixels take, and arrays declared without a size.
    DeclaredSymbolSet ResizableArrays;
    // One-dimensional fields that Resize or LoadImagePixels take.
    QSet<FieldSymbol> ResizableArrayFields;
    // Statements at every depth, a measure of how long the unit will be.
    std::size_t StatementCount = 0;

private:
    void scan(const BoundList<BoundStatement> &statements, Scope &scope,
              ProgramRoutineNames &programRoutines);
};

} // namespace Morvane
