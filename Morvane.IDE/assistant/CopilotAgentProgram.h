#pragma once

#include <QString>

namespace Morvane {

// The Copilot agent program to run: the environment variable MORVANE_COPILOT_AGENT when it is
// set, else the copy that the set-up installs beside the build, else "copilot" on the PATH.
QString copilotAgentProgram();

} // namespace Morvane
