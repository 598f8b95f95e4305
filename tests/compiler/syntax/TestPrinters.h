#pragma once

#include "syntax/SourceLine.h"

#include <ostream>

namespace Morvane {

// Readable failure output for GoogleTest.
inline void PrintTo(const Token &token, std::ostream *out) {
    *out << token.toString().toStdString();
}

inline void PrintTo(const SourceLine &line, std::ostream *out) {
    *out << line.toString().toStdString();
}

} // namespace Morvane
