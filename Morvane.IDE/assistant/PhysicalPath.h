#pragma once

#include <QString>

namespace Morvane {

// Where an absolute path really leads: symbolic links resolved, also dangling ones (a write
// through one creates its target), and ".." taken after the links before it, as the file
// system takes it. Parts that do not exist yet are kept as written. Empty when the path cannot
// be resolved (a cycle of links).
QString physicalPath(const QString &absolutePath);

// Whether the path leads to the folder itself or to something inside it, judged on where both
// really lead. A folder that does not exist holds nothing.
bool leadsIntoFolder(const QString &absolutePath, const QString &folder);

} // namespace Morvane
