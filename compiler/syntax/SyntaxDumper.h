#pragma once

#include "SyntaxNode.h"

class QTextStream;

namespace Morvane {

// Writes a syntax tree as indented text, one line per node, field and list element, two
// blanks per level.
class SyntaxDumper {
public:
    static void Dump(QTextStream &writer, const SyntaxNode &node);

private:
    class Dumper;
};

} // namespace Morvane
