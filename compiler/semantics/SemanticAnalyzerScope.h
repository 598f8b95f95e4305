#pragma once

#include "SemanticAnalyzer.h"

#include "support/FoldedKeyTable.h"
#include "support/NameComparison.h"

namespace Morvane {

// The names one statement list declares, over the scope of the enclosing list. Used by the
// checks only; the model's symbol lists are built separately.
class SemanticAnalyzer::Scope {
public:
    explicit Scope(const Scope *parent)
        : m_parent(parent) {}

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Checks the name for reservation and for a second declaration in this scope.
    void Declare(const QString &name, eSymbolKind kind, eSemanticType type, const QString &fileName,
                 int lineNumber, int columnNumber,
                 const std::optional<QString> &userDefinedTypeName, int arrayRank);

    // Adds the entry unless this scope already holds the name; no other check.
    bool add(const QString &name, const Symbol &symbol);

    // The entry of the name in this scope, then of the name with a type suffix in this
    // scope, then the same in the enclosing scopes; null when none.
    const Symbol *TryResolve(QStringView name) const;

    // The name followed by "$", "%", "!" or "#", in that order, in this scope's own table.
    const Symbol *TryResolveClassicSuffixVariant(QStringView name) const;

private:
    const Symbol *findOwn(const FoldedNameKey &name) const;
    const Symbol *findSuffixVariant(const FoldedNameKey &name) const;

    // The entry that a name's suffix variants resolve to: the first suffix in lookup order
    // that this scope declares.
    struct SuffixVariant {
        int suffixOrder = 0;
        Symbol symbol;
    };

    const Scope *m_parent;
    FoldedKeyTable<Symbol> m_symbols;               // by folded name
    FoldedKeyTable<SuffixVariant> m_suffixVariants; // by folded name without its suffix
};

} // namespace Morvane
