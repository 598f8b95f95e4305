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

    CaseValueSyntax(SyntaxPosition position, std::shared_ptr<const ExpressionSyntax> value)
        : SyntaxRecord(std::move(position))
        , Value(std::move(value)) {}

    const std::shared_ptr<const ExpressionSyntax> Value;

    auto ownFields() const { return std::tie(Value); }
    static constexpr std::array OwnFieldNames{"Value"};
};

// Start To End.
class CaseRangeSyntax final : public SyntaxRecord<CaseRangeSyntax, CaseItemSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseRangeSyntax;

    CaseRangeSyntax(SyntaxPosition position, std::shared_ptr<const ExpressionSyntax> start,
                    std::shared_ptr<const ExpressionSyntax> end)
        : SyntaxRecord(std::move(position))
        , Start(std::move(start))
        , End(std::move(end)) {}

    const std::shared_ptr<const ExpressionSyntax> Start;
    const std::shared_ptr<const ExpressionSyntax> End;

    auto ownFields() const { return std::tie(Start, End); }
    static constexpr std::array OwnFieldNames{"Start", "End"};
};

// A Case line with its items and body; positioned at the Case line's first token.
class CaseClauseSyntax final : public SyntaxRecord<CaseClauseSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseClauseSyntax;

    CaseClauseSyntax(SyntaxPosition position, SyntaxList<CaseItemSyntax> items,
                     std::shared_ptr<const BlockSyntax> body)
        : SyntaxRecord(std::move(position))
        , Items(std::move(items))
        , Body(std::move(body)) {}

    const SyntaxList<CaseItemSyntax> Items;
    const std::shared_ptr<const BlockSyntax> Body;

    auto ownFields() const { return std::tie(Items, Body); }
    static constexpr std::array OwnFieldNames{"Items", "Body"};
};

} // namespace Morvane
