#pragma once

#include "Parser.h"
#include "StatementSyntax.h"

#include "support/NameMap.h"

#include <deque>

namespace Morvane {

// Label names are unique per routine and per top level, and a Goto may only reach a label
// of its own block or of an enclosing block of the same routine.
class Parser::LabelValidator {
public:
    // Throws the first violation: duplicate labels in walk order (each nested routine
    // validated when the walk reaches it), then the root's Gotos in order.
    static void Validate(const ProgramSyntax &program);

private:
    // One block; a root stands for the top level or one routine's body.
    struct LabelScope {
        const LabelScope *Parent = nullptr;
    };

    struct LabelInfo {
        const LabelStatementSyntax *Label = nullptr;
        const LabelScope *Scope = nullptr;
    };

    struct GotoInfo {
        const GotoStatementSyntax *Goto = nullptr;
        const LabelScope *Scope = nullptr;
    };

    // What one root collects; the deque keeps every scope at a fixed address.
    struct RootScope {
        std::deque<LabelScope> scopes;
        NameMap<LabelInfo> labels;
        std::vector<GotoInfo> gotos;

        const LabelScope *childOf(const LabelScope *parent);
    };

    static void ValidateRootScope(SyntaxList<StatementSyntax> statements);
    static void CollectScopeStatements(SyntaxList<StatementSyntax> statements,
                                       const LabelScope *scope, RootScope &root);
    static bool IsSameOrAncestorScope(const LabelScope *labelScope, const LabelScope *gotoScope);
};

} // namespace Morvane
