#pragma once

#include "syntax/SyntaxNode.h"

#include <ostream>

namespace Morvane {

// Lets failing expectations show nodes in their text form.
inline void PrintTo(const SyntaxNode &node, std::ostream *out) {
    *out << node.toString().toStdString();
}

} // namespace Morvane
