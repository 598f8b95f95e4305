#pragma once

#include "BoundProgram.h"
#include "SemanticModel.h"

#include <memory>

namespace Morvane {

// Turns a checked program into the typed, name-resolved tree the C emitter reads. The
// analyzer has checked every rule already, so the binder reports no user errors: a mismatch
// between the tree and the model is a broken invariant (InvalidOperationError). Each call
// keeps its own state, so several may run at once.
class Binder {
public:
    // Throws ArgumentError for a null model.
    static std::shared_ptr<const BoundProgram>
    Bind(const std::shared_ptr<const SemanticModel> &semanticModel);

    class Scope;

private:
    class State;
};

} // namespace Morvane
