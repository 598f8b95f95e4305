#pragma once

#include "support/CompilerError.h"

namespace Morvane {

// The front end's only user error; the text begins "syntax error: ".
class SyntaxErrorException : public CompilerError {
public:
    using CompilerError::CompilerError;
};

} // namespace Morvane
