#include "BinderScope.h"

#include "IdentifierTypeFacts.h"

namespace Morvane {

std::shared_ptr<const DeclaredSymbol> Binder::Scope::Resolve(const QString &name) {
    for (const Scope *scope = this; scope; scope = scope->m_parent) {
        if (const auto *symbol = scope->m_symbols.find(name))
            return *symbol;
        std::shared_ptr<const DeclaredSymbol> variant;
        if (scope->TryResolveClassicSuffixVariant(name, variant))
            return variant;
    }
    auto implicit = std::make_shared<const DeclaredSymbol>(DeclaredSymbol{
        name, eDeclaredSymbolKind::Variable, IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name),
        QString(), 0, 0, std::nullopt, 0});
    implicitVariableHome().m_symbols.insert(name, implicit);
    return implicit;
}

Binder::Scope &Binder::Scope::implicitVariableHome() {
    Scope *scope = this;
    while (!scope->m_holdsImplicitVariables)
        scope = scope->m_parent;
    return *scope;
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
