#pragma once

#include "syntax/Token.h"

#include <optional>
#include <vector>

namespace Morvane {

// Every token of one line, or none when the tokenizer rejects the line. The file name and line
// number only go into the error that is dropped here.
std::optional<std::vector<Token>> tryTokenizeLine(const QString &line, const QString &fileName,
                                                  int lineNumber);

} // namespace Morvane
