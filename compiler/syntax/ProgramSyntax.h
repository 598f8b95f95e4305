#pragma once

#include "StatementSyntax.h"

namespace Morvane {

// The whole program: the main file's statements, each imported file's statements standing
// where its Import line stood.
class ProgramSyntax final : public SyntaxRecord<ProgramSyntax, SyntaxNode> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ProgramSyntax;

    explicit ProgramSyntax(SyntaxList<StatementSyntax> statements)
        : Statements(statements) {}

    const SyntaxList<StatementSyntax> Statements;

    auto ownFields() const { return std::tie(Statements); }
    static constexpr std::array OwnFieldNames{"Statements"};
};

} // namespace Morvane
