#pragma once

#include <QString>

namespace Morvane {

// The folder of the IDE's own files: the user's data folder, then "Morvane"; computed on
// every call.
QString applicationDataFolder();

// Creates the folder together with its missing parents. The folder itself, when made here, is
// open to the user alone; an existing folder is left as it is. An IoError when it cannot be
// made.
void createPrivateFolder(const QString &path);

} // namespace Morvane
