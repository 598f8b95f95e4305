/*
 * Puts "semantic error: " before the message and leaves the position and final layout to
 * CompilerError.
 */
#include "SemanticErrorException.h"

namespace Morvane {

SemanticErrorException::SemanticErrorException(const QString &fileName, int lineNumber,
                                               int columnNumber, const QString &text)
    : CompilerError(fileName, lineNumber, columnNumber, QStringLiteral("semantic error: ") + text) {
}

} // namespace Morvane
