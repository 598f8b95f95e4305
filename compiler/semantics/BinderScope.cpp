#include "BinderScope.h"

#include "IdentifierTypeFacts.h"

namespace Morvane {

std::shared_ptr<const DeclaredSymbol> Binder::Scope::Resolve(const QString &name) {
    if (const auto *symbol = m_symbols.find(name))
        return *symbol;
    std::shared_ptr<const DeclaredSymbol> variant;
    if (TryResolveClassicSuffixVariant(name, variant))
        return variant;
    if (m_parent)
        return m_parent->Resolve(name);
    auto implicit = std::make_shared<const DeclaredSymbol>(DeclaredSymbol{
        name, eDeclaredSymbolKind::Variable, IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name),
        QString(), 0, 0, std::nullopt, 0});
    m_symbols.insert(name, implicit);
    return implicit;
}

bool Binder::Scope::TryResolveClassicSuffixVariant(
    const QString &name, std::shared_ptr<const DeclaredSymbol> &symbol) const {
    if (name.isEmpty())
        return false;
    for (const QChar suffix : {u'$', u'%', u'!', u'#'}) {
        if (const auto *found = m_symbols.find(name + suffix)) {
            symbol = *found;
            return true;
        }
    }
    return false;
}

void Binder::Scope::declare(const QString &name, std::shared_ptr<const DeclaredSymbol> symbol) {
    m_symbols.insertOrAssign(name, std::move(symbol));
}

} // namespace Morvane
