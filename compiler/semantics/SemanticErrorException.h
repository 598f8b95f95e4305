#pragma once

#include "support/CompilerError.h"

namespace Morvane {

// The analyzer's error for a broken language rule: "file:line:column: semantic error: text".
class SemanticErrorException : public CompilerError {
public:
    SemanticErrorException(const QString &fileName, int lineNumber, int columnNumber,
                           const QString &text);
};

} // namespace Morvane
