#pragma once

#include "Binder.h"
#include "DeclaredSymbol.h"
#include "support/NameMap.h"

#include <memory>
#include <vector>

namespace Morvane {

// One lexical scope of the binder. Names compare ordinally ignoring case; an unsuffixed name
// finds a suffixed variant of this scope before looking outward.
//
// The scopes below one root open and close like a stack, and share one table that lists each
// name's declarations from the outermost scope inward, so a name resolves in the same few
// lookups however deep its scope is nested.
class Binder::Scope {
public:
    // A scope that holds implicit variables keeps those its inner scopes meet, like a root
    // scope does: a routine's scope sits below the globals yet owns the routine's implicit names.
    // A scope opens inside the innermost open scope of its root; any other parent is an
    // InvalidOperationError.
    explicit Scope(Scope *parent = nullptr, bool holdsImplicitVariables = false);
    ~Scope();

    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Never fails: a name found nowhere becomes an implicit variable of the nearest scope that
    // holds them, typed by its suffix, with no position.
    std::shared_ptr<const DeclaredSymbol> Resolve(const QString &name);

    // The name followed by "$", "%", "!" or "#", in that order, in this scope's own entries.
    bool TryResolveClassicSuffixVariant(const QString &name,
                                        std::shared_ptr<const DeclaredSymbol> &symbol) const;

    // Replaces an entry of the same name.
    void declare(const QString &name, std::shared_ptr<const DeclaredSymbol> symbol);

private:
    struct Declaration {
        int Depth = 0;
        std::shared_ptr<const DeclaredSymbol> Symbol;
    };
    using Declarations = std::vector<Declaration>;

    struct Table {
        NameMap<Declarations> Names;
        const Scope *Innermost = nullptr;
    };

    // The declaration of this scope or the nearest enclosing one; later entries of the list
    // belong to scopes open inside this one.
    const Declaration *visible(QStringView name) const;
    const Declaration *own(QStringView name) const;

    Scope *m_parent;
    Scope &m_implicitVariableHome;
    std::unique_ptr<Table> m_rootTable;
    Table &m_table;
    const int m_depth;
    // Whose declarations go from the table when the scope closes.
    std::vector<QString> m_declaredNames;
};

} // namespace Morvane
