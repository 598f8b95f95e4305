#pragma once

#include "CommandLine.h"

class QTextStream;

namespace Morvane {

// Runs the stages up to the requested one, writing the lines the build pipeline writes.
// Returns the exit code: 0 on success, 1 after a reported failure.
int runCompiler(const CommandLine &commandLine, QTextStream &output);

} // namespace Morvane
