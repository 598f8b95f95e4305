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

    class LabelValidator;

private:
    class State;
    class TokenReader;
};

} // namespace Morvane
