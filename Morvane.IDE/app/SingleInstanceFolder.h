#pragma once

#include <QString>

namespace Morvane {

// The folder that holds the instance lock and the hand-over socket, the same for every launch
// of the user: $XDG_RUNTIME_DIR when only the user can enter it, else a 0700 folder of our own
// in the temporary folder, created by the first launch that needs it. Empty when neither can
// be had (for example when another user has taken our folder's name): such a launch neither
// forwards nor listens.
QString singleInstanceFolder();

} // namespace Morvane
