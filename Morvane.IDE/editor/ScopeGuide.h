#pragma once

#include <QString>

namespace Morvane {

// A block's guide: from its opening line to its closing line (or the text's last line
// when it is never closed), at the opening line's indentation.
struct ScopeGuide {
    int StartLine = 0;
    int EndLine = 0;
    int IndentColumns = 0;

    bool operator==(const ScopeGuide &) const = default;

    QString toString() const;
};

} // namespace Morvane
