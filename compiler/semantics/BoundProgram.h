#pragma once

#include "BoundStatement.h"
#include "SemanticModel.h"

namespace Morvane {

// One Function or Sub with its bound body.
class BoundRoutine final : public BoundRecord<BoundRoutine, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundRoutine;

    BoundRoutine(std::shared_ptr<const RoutineSymbol> symbol,
                 std::shared_ptr<const BoundBlockStatement> body)
        : Symbol(std::move(symbol))
        , Body(std::move(body)) {}

    const std::shared_ptr<const RoutineSymbol> Symbol;
    const std::shared_ptr<const BoundBlockStatement> Body;

    auto ownFields() const { return std::tie(Symbol, Body); }
    static constexpr std::array OwnFieldNames{"Symbol", "Body"};
};

// The typed program: the top-level statements in source order (without type, enumeration and
// routine declarations) and one routine per Function and Sub, in source order.
class BoundProgram final : public BoundRecord<BoundProgram, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundProgram;

    BoundProgram(std::shared_ptr<const Morvane::SemanticModel> semanticModel,
                 BoundList<BoundStatement> statements, BoundList<BoundRoutine> routines)
        : SemanticModel(std::move(semanticModel))
        , Statements(std::move(statements))
        , Routines(std::move(routines)) {}

    const std::shared_ptr<const Morvane::SemanticModel> SemanticModel;
    const BoundList<BoundStatement> Statements;
    const BoundList<BoundRoutine> Routines;

    auto ownFields() const { return std::tie(SemanticModel, Statements, Routines); }
    static constexpr std::array OwnFieldNames{"SemanticModel", "Statements", "Routines"};
};

} // namespace Morvane
