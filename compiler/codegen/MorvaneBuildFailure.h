#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// Why a build failed. Syntax and semantic errors carry their source position; every other
// failure has no file name and line and column 0.
struct MorvaneBuildFailure {
    QString Message;
    std::optional<QString> FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;

    bool operator==(const MorvaneBuildFailure &) const = default;

    QString toString() const;
};

} // namespace Morvane
