#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Morvane {

// Builds a C program the way programs are built: clang compiles it together with the runtime's
// one source and links what the runtime needs. Gives clang's output, empty on success.
QString buildRuntimeProgram(const QString &programSource, const QString &executable);

struct ProgramRun {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// Runs a built program in `workingFolder` with the media drivers that need no display or sound
// device, plus `extraEnvironment`.
ProgramRun runHeadless(const QString &executable, const QString &workingFolder,
                       const QProcessEnvironment &extraEnvironment = {});

// The environment of this process with the headless media drivers set.
void useHeadlessMediaDrivers();

} // namespace Morvane
