/*
 * Resolves names in nested lexical scopes that share one table owned by their root. Opening a
 * scope takes the next depth, and a declaration is filed under its name with that depth, in rising
 * order. A lookup therefore reads the list from its end and stops at the first depth not above its
 * own. Closing a scope drops its entries and makes its parent innermost again, so scopes must
 * close in the reverse order of opening.
 */
#include "BinderScope.h"

#include "IdentifierTypeFacts.h"
#include "support/Errors.h"

#include <algorithm>

namespace Morvane {

namespace {

// The order is the precedence between variants in both lookups below.
constexpr QChar classicSuffixes[] = {u'$', u'%', u'!', u'#'};

} // namespace

Binder::Scope::Scope(Scope *parent, bool holdsImplicitVariables)
    : m_parent(parent)
    , m_implicitVariableHome(holdsImplicitVariables || !parent ? *this
                                                               : parent->m_implicitVariableHome)
    , m_rootTable(parent ? nullptr : std::make_unique<Table>())
    , m_table(parent ? parent->m_table : *m_rootTable)
    , m_depth(parent ? parent->m_depth + 1 : 0) {
    // Nothing is in the table yet when this throws, so the failed scope, whose destructor will not
    // run, leaves Innermost as it was.
    if (parent && m_table.Innermost != parent)
        throw InvalidOperationError(
            QStringLiteral("A binder scope must open inside the innermost open scope"));
    m_table.Innermost = this;
}

// A replacement adds no second name to m_declaredNames, so one pop_back per name is exact. An
// emptied list stays in the table and reads as not found.
Binder::Scope::~Scope() {
    // Every scope inside this one has closed, so its declarations end their lists.
    for (const QString &name : m_declaredNames)
        m_table.Names.find(name)->pop_back();
    m_table.Innermost = m_parent;
}

std::shared_ptr<const DeclaredSymbol> Binder::Scope::Resolve(const QString &name) {
    // The innermost scope that declares the name or a variant wins; within one scope the name
    // comes before its variants, and the variants go in suffix order.
    const Declaration *found = visible(name);
    if (!name.isEmpty()) {
        QString variant = name + classicSuffixes[0];
        for (const QChar suffix : classicSuffixes) {
            variant.back() = suffix;
            const Declaration *candidate = visible(variant);
            // The strict comparison keeps the earlier find on a tie. With A at depth 0 and A$ at
            // depth 1, A$ wins from depth 1; with both at depth 1, A does.
            if (candidate && (!found || candidate->Depth > found->Depth))
                found = candidate;
        }
    }
    if (found)
        return found->Symbol;
    auto implicit = std::make_shared<const DeclaredSymbol>(DeclaredSymbol{
        name, eDeclaredSymbolKind::Variable, IdentifierTypeFacts::GetTypeFromIdentifierSuffix(name),
        QString(), 0, 0, std::nullopt, 0});
    // Filed in the home, so later lookups there can find this symbol after the current scope has
    // closed.
    m_implicitVariableHome.declare(name, implicit);
    return implicit;
}

// Leaves symbol untouched when it returns false.
bool Binder::Scope::TryResolveClassicSuffixVariant(
    const QString &name, std::shared_ptr<const DeclaredSymbol> &symbol) const {
    if (name.isEmpty())
        return false;
    QString variant = name + classicSuffixes[0];
    for (const QChar suffix : classicSuffixes) {
        variant.back() = suffix;
        if (const Declaration *found = own(variant)) {
            symbol = found->Symbol;
            return true;
        }
    }
    return false;
}

void Binder::Scope::declare(const QString &name, std::shared_ptr<const DeclaredSymbol> symbol) {
    Declarations *list = m_table.Names.find(name);
    if (!list) {
        m_table.Names.insert(name, {});
        list = m_table.Names.find(name);
    }
    // An implicit variable may join its home while scopes inside the home are open.
    const auto place = std::find_if(list->rbegin(), list->rend(), [this](const Declaration &d) {
                           return d.Depth <= m_depth;
                       }).base();
    if (place != list->begin() && std::prev(place)->Depth == m_depth) {
        std::prev(place)->Symbol = std::move(symbol);
        return;
    }
    // With entries at depths 0 and 2, a scope at depth 1 inserts before the 2, giving 0, 1, 2.
    // Appending would break the order that lookups and the destructor's pop_back rely on.
    list->insert(place, Declaration{m_depth, std::move(symbol)});
    m_declaredNames.push_back(name);
}

const Binder::Scope::Declaration *Binder::Scope::visible(QStringView name) const {
    const Declarations *list = m_table.Names.find(name);
    if (!list)
        return nullptr;
    const auto found = std::find_if(list->rbegin(), list->rend(),
                                    [this](const Declaration &d) { return d.Depth <= m_depth; });
    return found == list->rend() ? nullptr : &*found;
}

const Binder::Scope::Declaration *Binder::Scope::own(QStringView name) const {
    const Declaration *found = visible(name);
    return found && found->Depth == m_depth ? found : nullptr;
}

} // namespace Morvane
