/*
 * Keeps the names of one scope in two tables that are written together. A declaration is
 * validated, then added to m_symbols. If its name ends in a type suffix, m_suffixVariants also
 * gets the index of that entry under the name without the suffix. Lookups then find "count%" when
 * asked for "count", with no need to try the suffixes one by one.
 */
#include "SemanticAnalyzerScope.h"

#include "SemanticErrorException.h"
#include "SemanticNameSets.h"

namespace Morvane {

void SemanticAnalyzer::Scope::Declare(const QString &name, eSymbolKind kind, eSemanticType type,
                                      const QString &fileName, int lineNumber, int columnNumber,
                                      const std::optional<QString> &userDefinedTypeName,
                                      int arrayRank) {
    const NameKey key(name);
    validateDefinitionName(key, fileName, lineNumber, columnNumber);
    if (!add(key, name, Symbol{kind, type, userDefinedTypeName, arrayRank}))
        throw SemanticErrorException(fileName, lineNumber, columnNumber,
                                     QStringLiteral("duplicate symbol '") + name +
                                         QStringLiteral("' in the same scope"));
}

namespace {

// The place of a type suffix in the order in which an unsuffixed name looks for them, or -1.
int suffixOrderOf(QChar last) {
    switch (last.unicode()) {
    case u'$':
        return 0;
    case u'%':
        return 1;
    case u'!':
        return 2;
    case u'#':
        return 3;
    default:
        return -1;
    }
}

} // namespace

bool SemanticAnalyzer::Scope::add(const QString &name, const Symbol &symbol) {
    return add(NameKey(name), name, symbol);
}

bool SemanticAnalyzer::Scope::add(const NameKey &key, const QString &name, const Symbol &symbol) {
    // Tested before either table is touched, so a rejected duplicate leaves the first declaration
    // and its suffix entry as they were.
    if (m_symbols.contains(key))
        return false;
    m_symbols.append(key.hash(), name, name.size(), symbol);
    const int order = name.isEmpty() ? -1 : suffixOrderOf(name.back());
    if (order >= 0) {
        // An index stays right when a later append moves the stored symbols, which a pointer would
        // not.
        const std::size_t entry = std::size_t(m_symbols.size() - 1);
        const NameKey base(QStringView(name).chopped(1));
        if (SuffixVariant *existing = m_suffixVariants.find(base)) {
            // A lower order wins whatever the order of declaration: after "a#" (3), "a$" (0) takes
            // the place, and a later "a%" (1) leaves it.
            if (existing->suffixOrder > order)
                *existing = SuffixVariant{order, entry};
        } else {
            m_suffixVariants.append(base.hash(), name, name.size() - 1,
                                    SuffixVariant{order, entry});
        }
    }
    return true;
}

const SemanticAnalyzer::Symbol *SemanticAnalyzer::Scope::TryResolve(QStringView name) const {
    return TryResolve(NameKey(name));
}

const SemanticAnalyzer::Symbol *
SemanticAnalyzer::Scope::TryResolveClassicSuffixVariant(QStringView name) const {
    return findSuffixVariant(NameKey(name));
}

} // namespace Morvane
