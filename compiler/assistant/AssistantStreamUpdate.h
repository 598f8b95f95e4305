#pragma once

#include "AssistantStreamUpdateKind.h"

#include <QString>

#include <optional>

namespace Morvane {

// One progress report of a streaming provider. Text is a transient status line (Status), the
// next stretch of the answer (ContentDelta) or a short line for the user (FileChanged). FilePath
// and OriginalContent belong to FileChanged only; no OriginalContent means the agent created
// the file.
struct AssistantStreamUpdate {
    AssistantStreamUpdateKind Kind = AssistantStreamUpdateKind::Status;
    std::optional<QString> Text;
    std::optional<QString> FilePath;
    std::optional<QString> OriginalContent;

    bool operator==(const AssistantStreamUpdate &) const = default;

    QString toString() const;
};

} // namespace Morvane
