#pragma once

#include "MorvaneBuildFailure.h"

#include <QString>

#include <optional>

namespace Morvane {

// The outcome of one build: the executable written, or the failure that stopped it.
struct MorvaneBuildResult {
    bool Succeeded = false;
    std::optional<QString> ExecutableFile;
    std::optional<MorvaneBuildFailure> Failure;

    bool operator==(const MorvaneBuildResult &) const = default;

    QString toString() const;
};

} // namespace Morvane
