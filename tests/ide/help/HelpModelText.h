#pragma once

#include "help/HelpRenderModel.h"

namespace Morvane::Testing {

// A compact text form of render blocks for tables of cases: T(text|flags) for text blocks,
// with only the values that differ from size 14, weight 400, upright, no underline, not
// centred and no margin; L[...] a line of word blocks, A(text>target) a link, C(text) inline
// code, H2(text), HR, CODE(code), IMG(file|width|height), UL[...] with LI(marker)[...], and
// TABLE(columns)[[TH[...] TD[...]] ...].
QString describeBlocks(const HelpBlockList &blocks);

} // namespace Morvane::Testing
