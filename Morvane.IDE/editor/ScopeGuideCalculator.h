#pragma once

#include "ScopeGuide.h"

#include <QString>

#include <vector>

namespace Morvane {

// The blocks of a Morvane text, found line by line with the tokenizer and without
// parsing, so text that does not compile still gets its guides. Pure; any thread.
class ScopeGuideCalculator {
public:
    // Sorted by start line, then by indentation.
    static std::vector<ScopeGuide> Calculate(const QString &text);
};

} // namespace Morvane
