/*
 * Runs the blocking build on a pool thread and hands its result and log to the awaiting coroutine.
 * An exception crosses between the threads as a stored pointer and is rethrown after the await.
 */
#include "ProgramBuild.h"

#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"

#include <QCoroFuture>

#include <QTextStream>
#include <QtConcurrent>

#include <exception>

namespace Morvane {

namespace {

struct WorkerBuild {
    ProgramBuild Build;
    std::exception_ptr Failure;
};

WorkerBuild buildOnWorker(const QString &sourcePath) {
    WorkerBuild done;
    try {
        // The stream writes into the string being returned, so it is confined to this block and
        // gone before done is handed over.
        QTextStream log(&done.Build.Log);
        done.Build.Result = MorvaneBuildPipeline::Build(
            sourcePath, &log, &NativeExecutableBuilder::Default(), false, true);
        log.flush();
    } catch (...) {
        done.Failure = std::current_exception();
    }
    return done;
}

} // namespace

QCoro::Task<ProgramBuild> buildProgramAsync(QString sourcePath) {
    // The path is copied into the task, so the worker does not refer to the coroutine's own
    // parameter.
    QFuture<WorkerBuild> building = QtConcurrent::run(buildOnWorker, sourcePath);
    WorkerBuild done = co_await building;
    if (done.Failure)
        std::rethrow_exception(done.Failure);
    co_return std::move(done.Build);
}

} // namespace Morvane
