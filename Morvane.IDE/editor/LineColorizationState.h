#pragma once

#include "SyntaxSpan.h"

namespace Morvane {

// The colouring of one document line and whether it leaves a Rem block open for the next.
// Spans are in the order they were found and never empty; they compare by identity.
struct LineColorizationState {
    SyntaxSpanList Spans = std::make_shared<const std::vector<SyntaxSpan>>();
    bool EndsInBlockComment = false;

    bool operator==(const LineColorizationState &) const = default;

    QString toString() const;
};

} // namespace Morvane
