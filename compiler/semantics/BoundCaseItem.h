/*
 * Holds the Case part of a bound Select: a clause pairs a list of items with the block they lead
 * to, and an item is either one value or a range. The line Case 1, 5 To 9 becomes one clause with
 * two items, a BoundCaseValue for 1 and a BoundCaseRange from 5 to 9. Fields are const, so items
 * and body must exist before the clause that takes them.
 */
#pragma once

#include "BoundStatement.h"

namespace Morvane {

// Common type that lets one clause mix values and ranges in its list. The protected constructor
// means it exists only as the base of a concrete item.
class BoundCaseItem : public BoundNode {
protected:
    BoundCaseItem() = default;
};

class BoundCaseValue final : public BoundRecord<BoundCaseValue, BoundCaseItem> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundCaseValue;

    explicit BoundCaseValue(std::shared_ptr<const BoundExpression> value)
        : Value(std::move(value)) {}

    const std::shared_ptr<const BoundExpression> Value;

    auto ownFields() const { return std::tie(Value); }
    static constexpr std::array OwnFieldNames{"Value"};
};

// Start To End.
class BoundCaseRange final : public BoundRecord<BoundCaseRange, BoundCaseItem> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundCaseRange;

    BoundCaseRange(std::shared_ptr<const BoundExpression> start,
                   std::shared_ptr<const BoundExpression> end)
        : Start(std::move(start))
        , End(std::move(end)) {}

    const std::shared_ptr<const BoundExpression> Start;
    const std::shared_ptr<const BoundExpression> End;

    auto ownFields() const { return std::tie(Start, End); }
    static constexpr std::array OwnFieldNames{"Start", "End"};
};

// One Case line of a Select: at least one item, and its body.
class BoundCaseClause final : public BoundRecord<BoundCaseClause, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundCaseClause;

    BoundCaseClause(BoundList<BoundCaseItem> items, std::shared_ptr<const BoundBlockStatement> body)
        : Items(std::move(items))
        , Body(std::move(body)) {}

    const BoundList<BoundCaseItem> Items;
    const std::shared_ptr<const BoundBlockStatement> Body;

    auto ownFields() const { return std::tie(Items, Body); }
    static constexpr std::array OwnFieldNames{"Items", "Body"};
};

} // namespace Morvane
