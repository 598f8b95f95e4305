#pragma once

#include "syntax/SyntaxNode.h"

namespace Morvane {

// The node as a T when it is exactly of T's kind, else null. Unlike syntaxCast it shares no
// ownership, so the hot walks of the analysis touch no reference counts.
template <typename T, typename From>
const T *syntaxAs(const std::shared_ptr<const From> &node) {
    return node && node->kind() == T::Kind ? static_cast<const T *>(node.get()) : nullptr;
}

} // namespace Morvane
