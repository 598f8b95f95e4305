#pragma once

#include <QString>

namespace Morvane {

// What a streaming provider's progress report carries.
enum class AssistantStreamUpdateKind {
    Status = 0,
    ContentDelta = 1,
    FileChanged = 2,
};

QString toString(AssistantStreamUpdateKind kind);

} // namespace Morvane
