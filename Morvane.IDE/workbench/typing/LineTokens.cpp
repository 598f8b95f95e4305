/*
 * Turns a tokenizer Error into an empty optional, which callers can tell from a line without
 * tokens; exceptions of unrelated types still propagate.
 */
#include "LineTokens.h"

#include "support/Errors.h"
#include "syntax/Tokenizer.h"

namespace Morvane {

std::optional<std::vector<Token>> tryTokenizeLine(const QString &line, const QString &fileName,
                                                  int lineNumber) {
    try {
        return Tokenizer::tokenizeAll(line, fileName, lineNumber);
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace Morvane
