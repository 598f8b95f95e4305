#pragma once

#include "syntax/SyntaxTree.h"

#include <functional>

namespace Morvane {

using StatementList = std::vector<std::shared_ptr<const StatementSyntax>>;

// The statement lists nested directly in a statement, in walk order: the If's Then block,
// each ElseIf body, the Else block; the bodies of While, For, Repeat and Do; each Case body,
// then Case Else. Routine bodies are not nested blocks.
void forEachNestedStatementList(const StatementSyntax &statement,
                                const std::function<void(const StatementList &)> &visit);

// Every statement of the list and of its nested lists, each before its nested lists.
void walkStatements(const StatementList &statements,
                    const std::function<void(const StatementSyntax &)> &visit);

} // namespace Morvane
