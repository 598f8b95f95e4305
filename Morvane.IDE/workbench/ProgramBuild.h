#pragma once

#include "codegen/MorvaneBuildResult.h"

#include <QCoroTask>

#include <QString>

namespace Morvane {

// What one build of a program came to, with everything the pipeline wrote to its log.
struct ProgramBuild {
    MorvaneBuildResult Result;
    QString Log;
};

// Builds the program of the source file on the thread pool with the shared native builder,
// progress reported and no syntax dump; the pipeline reads the sources from disk. An error the
// pipeline raises reaches the awaiting coroutine.
QCoro::Task<ProgramBuild> buildProgramAsync(QString sourcePath);

} // namespace Morvane
