#pragma once

#include "ProgramSyntax.h"
#include "SourceLineLoader.h"

#include <memory>

namespace Morvane {

// Recursive descent over logical lines; one statement, or one opener, middle or closer line
// of a block, per line. The first error ends the parse with a SyntaxErrorException.
class Parser {
public:
    // Reads every line before parsing, so loading and tokenizing errors come first; the
    // label checks run last.
    static std::shared_ptr<const ProgramSyntax> Parse(const SourceLineSequence &lines);
    // Lines already read, so their loading errors have been raised by the caller.
    static std::shared_ptr<const ProgramSyntax> Parse(std::vector<SourceLine> lines);

    // How deep the tree may nest, in the levels the syntax dump indents: a node is a level
    // below the node whose field holds it, and the elements of a list field two (the list,
    // then the element). Every walk of the tree recurses that deep, so a deeper program is
    // refused here, where the error can point at the line, before a walk overflows its stack.
    // At this depth the deepest walks take under 4 MB, half the 8 MiB that the main thread and
    // a thread pool's threads get by default; it still takes a sum of 5,000 terms.
    static constexpr int MaxNestingDepth = 5500;

    class LabelValidator;

private:
    class State;
    class TokenReader;
};

} // namespace Morvane
