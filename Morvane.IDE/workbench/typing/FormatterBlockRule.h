#pragma once

#include "syntax/Token.h"

#include <vector>

namespace Morvane {

// Which lines open and close blocks, shared by Format Code and auto-indent. Only a first
// token that is a keyword decides. Case, Else and ElseIf both close and open; Enum and
// End Enum do neither, so an enumeration's members keep its depth.

// Case, Do, Else, ElseIf, For, Function, Repeat, Select, Sub, Type, While; If only when the
// line ends in Then.
bool FormatterLineOpensBlock(const std::vector<Token> &tokens);

// Case, Else, ElseIf, Loop, Next, Until, Wend; End only before Function, If, Select, Sub or
// Type.
bool FormatterLineClosesBlock(const std::vector<Token> &tokens);

} // namespace Morvane
