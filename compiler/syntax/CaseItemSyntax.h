#pragma once

#include "StatementSyntax.h"

namespace Morvane {

// One item of a Case line: file and line of the Case line, column of the item's first value.
class CaseItemSyntax : public PositionedSyntax {
protected:
    using PositionedSyntax::PositionedSyntax;
};

class CaseValueSyntax final : public SyntaxRecord<CaseValueSyntax, CaseItemSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseValueSyntax;

    CaseValueSyntax(SyntaxPosition position, const ExpressionSyntax *value)
        : SyntaxRecord(std::move(position))
        , Value(value) {}

    const ExpressionSyntax *const Value;

    auto ownFields() const { return std::tie(Value); }
    static constexpr std::array OwnFieldNames{"Value"};
};

// Start To End.
class CaseRangeSyntax final : public SyntaxRecord<CaseRangeSyntax, CaseItemSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseRangeSyntax;

    CaseRangeSyntax(SyntaxPosition position, const ExpressionSyntax *start,
                    const ExpressionSyntax *end)
        : SyntaxRecord(std::move(position))
        , Start(start)
        , End(end) {}

    const ExpressionSyntax *const Start;
    const ExpressionSyntax *const End;

    auto ownFields() const { return std::tie(Start, End); }
    static constexpr std::array OwnFieldNames{"Start", "End"};
};

// A Case line with its items and body; positioned at the Case line's first token.
class CaseClauseSyntax final : public SyntaxRecord<CaseClauseSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseClauseSyntax;

    CaseClauseSyntax(SyntaxPosition position, SyntaxList<CaseItemSyntax> items,
                     const BlockSyntax *body)
        : SyntaxRecord(std::move(position))
        , Items(items)
        , Body(body) {}

    const SyntaxList<CaseItemSyntax> Items;
    const BlockSyntax *const Body;

    auto ownFields() const { return std::tie(Items, Body); }
    static constexpr std::array OwnFieldNames{"Items", "Body"};
};

} // namespace Morvane
