#pragma once

#include "DebugTestSupport.h"
#include "debug/LaunchedProgram.h"

#include <QStringList>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace DebugTests {

// The stand-in debuggee (see StandInDebuggee.h).
QString standInDebuggee();

// An executable shell script in the folder: "#!/bin/sh" and the body.
QString writeScript(const QTemporaryDir &folder, const QString &name, const QByteArray &body);

// The record lines the stand-in debuggee has written so far.
QStringList recordLines(const QString &path);
// Waits until the record holds the line; false when it never does.
bool waitForRecordLine(const QString &path, const QString &line);

// The processes of a group that still run (zombies waiting to be reaped do not count).
QList<qint64> liveProcessesOfGroup(qint64 group);

// What a launched program reported, in order: its output lines and "<exited>".
class ProgramEvents {
public:
    explicit ProgramEvents(Morvane::LaunchedProgram &program);

    QStringList log;
    int batches = 0;
    int exited = 0;
};

// Runs the event loop until the task has finished and gives its result or raises its error.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    QCoro::Task<void> running = run();
    if (!waitUntil([&] { return done; }))
        throw std::runtime_error("the task did not finish within the safety limit");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// Lets the event loop run for a while, so that whatever was posted is delivered.
void settle();

} // namespace DebugTests
