#include "SemanticAnalyzerScope.h"

#include "SemanticErrorException.h"
#include "support/NameComparison.h"

namespace Morvane {

void SemanticAnalyzer::Scope::Declare(const QString &name, eSymbolKind kind, eSemanticType type,
                                      const QString &fileName, int lineNumber, int columnNumber,
                                      const std::optional<QString> &userDefinedTypeName,
                                      int arrayRank) {
    ValidateDefinitionName(name, fileName, lineNumber, columnNumber);
    if (!add(name, Symbol{kind, type, userDefinedTypeName, arrayRank}))
        throw SemanticErrorException(fileName, lineNumber, columnNumber,
                                     QStringLiteral("duplicate symbol '") + name +
                                         QStringLiteral("' in the same scope"));
}

namespace {

// The type suffixes in the order in which an unsuffixed name looks for them.
constexpr QStringView suffixOrder = u"$%!#";

} // namespace

bool SemanticAnalyzer::Scope::add(const QString &name, const Symbol &symbol) {
    const QString folded = foldName(name);
    const FoldedNameKey key(folded);
    if (!m_symbols.insert(key, symbol))
        return false;
    const qsizetype order = folded.isEmpty() ? -1 : suffixOrder.indexOf(folded.back());
    if (order >= 0) {
        const FoldedNameKey base(folded.chopped(1));
        const SuffixVariant *existing = m_suffixVariants.find(base);
        if (!existing || existing->suffixOrder > order)
            m_suffixVariants.insertOrAssign(base, SuffixVariant{int(order), symbol});
    }
    return true;
}

const SemanticAnalyzer::Symbol *SemanticAnalyzer::Scope::TryResolve(QStringView name) const {
    const FoldedName folded(name);
    // Folded and hashed once for every scope up the chain.
    const FoldedNameKey key = folded.lookupKey();
    for (const Scope *scope = this; scope; scope = scope->m_parent) {
        if (const Symbol *symbol = scope->findOwn(key))
            return symbol;
        if (const Symbol *symbol = scope->findSuffixVariant(key))
            return symbol;
    }
    return nullptr;
}

const SemanticAnalyzer::Symbol *
SemanticAnalyzer::Scope::TryResolveClassicSuffixVariant(QStringView name) const {
    const FoldedName folded(name);
    return findSuffixVariant(folded.lookupKey());
}

const SemanticAnalyzer::Symbol *SemanticAnalyzer::Scope::findOwn(const FoldedNameKey &name) const {
    return m_symbols.find(name);
}

const SemanticAnalyzer::Symbol *
SemanticAnalyzer::Scope::findSuffixVariant(const FoldedNameKey &name) const {
    if (name.text().isEmpty())
        return nullptr;
    const SuffixVariant *variant = m_suffixVariants.find(name);
    return variant ? &variant->symbol : nullptr;
}

} // namespace Morvane
