#pragma once

#include "Token.h"

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// One logical line: a physical line, or continued physical lines joined into one.
struct SourceLine {
    // A full path, or "<editor>" for a buffer without a file.
    QString FileName;
    // The first physical line's 1-based number.
    int LineNumber = 0;
    QString Text;
    // Offsets are positions in Text; compared by identity.
    std::shared_ptr<const std::vector<Token>> Tokens;

    bool operator==(const SourceLine &) const = default;

    QString toString() const;
};

size_t qHash(const SourceLine &line, size_t seed = 0);

} // namespace Morvane
