#pragma once

#include <QString>

namespace Morvane {

// The exact record kind of a syntax node; switch on it to dispatch.
enum class eSyntaxKind {
#define MORVANE_SYNTAX_KIND(name) name,
#include "SyntaxKindList.def"
#undef MORVANE_SYNTAX_KIND
};

// The record name ("IfStatementSyntax").
QString toString(eSyntaxKind kind);

} // namespace Morvane
