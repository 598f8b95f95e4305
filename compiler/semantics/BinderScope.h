#pragma once

#include "Binder.h"
#include "DeclaredSymbol.h"
#include "support/NameMap.h"

#include <memory>

namespace Morvane {

// One lexical scope of the binder. Names compare ordinally ignoring case; an unsuffixed name
// finds a suffixed variant of this scope before looking outward.
class Binder::Scope {
public:
    // A scope that holds implicit variables keeps those its inner scopes meet, like a root
    // scope does: a routine's scope sits below the globals yet owns the routine's implicit names.
    explicit Scope(Scope *parent = nullptr, bool holdsImplicitVariables = false)
        : m_parent(parent)
        , m_holdsImplicitVariables(holdsImplicitVariables || !parent) {}

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Never fails: a name found nowhere becomes an implicit variable of the nearest scope that
    // holds them, typed by its suffix, with no position.
    std::shared_ptr<const DeclaredSymbol> Resolve(const QString &name);

    // The name followed by "$", "%", "!" or "#", in that order, in this scope's own map.
    bool TryResolveClassicSuffixVariant(const QString &name,
                                        std::shared_ptr<const DeclaredSymbol> &symbol) const;

    // Replaces an entry of the same name.
    void declare(const QString &name, std::shared_ptr<const DeclaredSymbol> symbol);

private:
    Scope &implicitVariableHome();

    Scope *m_parent;
    bool m_holdsImplicitVariables;
    NameMap<std::shared_ptr<const DeclaredSymbol>> m_symbols;
};

} // namespace Morvane
