#pragma once

#include <QString>

namespace Morvane {

// Where a bound statement came from; the debug hooks are placed by it. A statement that
// stands for no source line (an empty block) carries Empty().
struct BoundSourceLocation {
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;

    // The shared location of no source line: "", 0, 0. Built on first use, kept for the process.
    static const BoundSourceLocation &Empty();

    bool operator==(const BoundSourceLocation &) const = default;

    QString toString() const;
};

size_t qHash(const BoundSourceLocation &location, size_t seed = 0);

} // namespace Morvane
