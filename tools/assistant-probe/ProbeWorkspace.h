#pragma once

#include "assistant/IdeAssistantCallbacks.h"

#include <QDir>

namespace Morvane {

// The session's callbacks for a folder without an IDE around it: files are read, searched,
// replaced and created on disk and commands run in a shell there; the editor, the help and the
// program commands answer that the probe has none.
IdeAssistantCallbacks probeWorkspaceCallbacks(const QDir &root);

} // namespace Morvane
