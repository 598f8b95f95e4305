/*
 * Defines the basic statement nodes of the bound tree: blocks, expression statements, assignments,
 * labels, gotos and returns. Each passes its location up to BoundStatement and adds const fields
 * of its own. The inherited and own field lists, paired with name arrays, feed the equality, hash
 * and text that BoundRecord builds. Because Location is one of those fields, two otherwise
 * identical statements from different source positions are unequal.
 */
#pragma once

#include "BoundExpression.h"
#include "BoundSourceLocation.h"

namespace Morvane {

// A bound statement; Location is that of the syntax statement it was bound from.
class BoundStatement : public BoundNode {
public:
    // Const like the other fields, so a node cannot change after construction and its hash stays
    // stable.
    const BoundSourceLocation Location;

protected:
    explicit BoundStatement(BoundSourceLocation location)
        : Location(std::move(location)) {}

    // Hides BoundNode's empty list. The tuple holds references into this node, so it must not
    // outlive it.
    auto inheritedFields() const { return std::tie(Location); }
    // Names pair with the tuple's entries by position; change both together.
    static constexpr std::array InheritedFieldNames{"Location"};
};

// A statement body. Its Location is that of its first statement, or BoundSourceLocation::Empty()
// when it has none.
class BoundBlockStatement final : public BoundRecord<BoundBlockStatement, BoundStatement> {
public:
    // boundCast compares a node's kind with this constant before its static cast, so the value
    // must belong to this class alone.
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundBlockStatement;

    // The location reaches BoundStatement through the constructors that BoundRecord and NodeRecord
    // pass on.
    BoundBlockStatement(BoundSourceLocation location, BoundList<BoundStatement> statements)
        : BoundRecord(std::move(location))
        , Statements(std::move(statements)) {}

    const BoundList<BoundStatement> Statements;

    // Statements is a list, so two blocks with the same location and equal statements are still
    // unequal unless they share the list object.
    auto ownFields() const { return std::tie(Statements); }
    static constexpr std::array OwnFieldNames{"Statements"};
};

// A call standing as a statement; a routine call here has Type Void.
class BoundExpressionStatement final
    : public BoundRecord<BoundExpressionStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundExpressionStatement;

    BoundExpressionStatement(BoundSourceLocation location,
                             std::shared_ptr<const BoundExpression> expression)
        : BoundRecord(std::move(location))
        , Expression(std::move(expression)) {}

    const std::shared_ptr<const BoundExpression> Expression;

    // A single node is compared by its contents, unlike a block's list, so separately built but
    // equal expressions match.
    auto ownFields() const { return std::tie(Expression); }
    static constexpr std::array OwnFieldNames{"Expression"};
};

// Target and Value are both general expressions; their order in the field list keeps a = b
// distinct from b = a.
class BoundAssignmentStatement final
    : public BoundRecord<BoundAssignmentStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundAssignmentStatement;

    BoundAssignmentStatement(BoundSourceLocation location,
                             std::shared_ptr<const BoundExpression> target,
                             std::shared_ptr<const BoundExpression> value)
        : BoundRecord(std::move(location))
        , Target(std::move(target))
        , Value(std::move(value)) {}

    const std::shared_ptr<const BoundExpression> Target;
    const std::shared_ptr<const BoundExpression> Value;

    auto ownFields() const { return std::tie(Target, Value); }
    static constexpr std::array OwnFieldNames{"Target", "Value"};
};

// Holds just the label's name. Gotos refer to it by text rather than by pointer, so a backward
// jump creates no ownership cycle between nodes.
class BoundLabelStatement final : public BoundRecord<BoundLabelStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundLabelStatement;

    BoundLabelStatement(BoundSourceLocation location, QString name)
        : BoundRecord(std::move(location))
        , Name(std::move(name)) {}

    const QString Name;

    auto ownFields() const { return std::tie(Name); }
    static constexpr std::array OwnFieldNames{"Name"};
};

class BoundGotoStatement final : public BoundRecord<BoundGotoStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundGotoStatement;

    BoundGotoStatement(BoundSourceLocation location, QString labelName)
        : BoundRecord(std::move(location))
        , LabelName(std::move(labelName)) {}

    // Nothing here ties the name to a label node; a reader of the tree has to match it against
    // BoundLabelStatement::Name.
    const QString LabelName;

    auto ownFields() const { return std::tie(LabelName); }
    static constexpr std::array OwnFieldNames{"LabelName"};
};

// Expression is null for a bare Return.
class BoundReturnStatement final : public BoundRecord<BoundReturnStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundReturnStatement;

    BoundReturnStatement(BoundSourceLocation location,
                         std::shared_ptr<const BoundExpression> expression)
        : BoundRecord(std::move(location))
        , Expression(std::move(expression)) {}

    const std::shared_ptr<const BoundExpression> Expression;

    // A null Expression hashes as 0 and equals just another null, so a bare Return never equals
    // one with a value.
    auto ownFields() const { return std::tie(Expression); }
    static constexpr std::array OwnFieldNames{"Expression"};
};

} // namespace Morvane
