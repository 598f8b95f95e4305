#pragma once

#include "SemanticAnalyzer.h"
#include "support/NameMap.h"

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
    bool add(const NameKey &key, const QString &name, const Symbol &symbol);

    // The entry of the name in this scope, then of the name with a type suffix in this
    // scope, then the same in the enclosing scopes; null when none. Valid until the next
    // insertion into the scope that holds it.
    const Symbol *TryResolve(QStringView name) const;
    const Symbol *TryResolve(const NameKey &name) const {
        // Hashed once for every scope up the chain.
        for (const Scope *scope = this; scope; scope = scope->m_parent) {
            if (const Symbol *symbol = scope->findOwn(name))
                return symbol;
            if (const Symbol *symbol = scope->findSuffixVariant(name))
                return symbol;
        }
        return nullptr;
    }

    // The name followed by "$", "%", "!" or "#", in that order, in this scope's own table.
    const Symbol *TryResolveClassicSuffixVariant(QStringView name) const;

private:
    // The entry that a name's suffix variants resolve to: the first suffix in lookup order
    // that this scope declares.
    struct SuffixVariant {
        int suffixOrder = 0;
        std::size_t entry = 0;
    };

    const Symbol *findOwn(const NameKey &name) const { return m_symbols.find(name); }
    const Symbol *findSuffixVariant(const NameKey &name) const {
        if (name.name().isEmpty())
            return nullptr;
        const SuffixVariant *variant = m_suffixVariants.find(name);
        return variant ? &m_symbols[variant->entry].value : nullptr;
    }

    const Scope *m_parent;
    NameMap<Symbol> m_symbols;
    NameMap<SuffixVariant> m_suffixVariants; // by the name without its suffix
};

} // namespace Morvane
