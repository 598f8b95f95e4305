#pragma once

#include "app/SingleInstanceLaunchCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace Morvane::Bench {

// Runs the event loop until the condition holds; a wait past the limit fails the benchmark.
inline void waitUntil(const std::function<bool()> &condition, qint64 limitMilliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (waited.elapsed() > limitMilliseconds)
            throw std::runtime_error("timed out");
    }
}

// The folder of the instance lock, which the process holds until it ends.
inline const QTemporaryDir &runtimeFolder() {
    static const QTemporaryDir folder;
    return folder;
}

// The IDE's command line with one source file, through the process entry's first step,
// which sets the paths the window opens.
struct IdeLaunch {
    QTemporaryDir dataHome;
    QTemporaryDir sources;
    QString file;
    QByteArray fileArgument;
    int argc = 2;
    char name[12] = "morvane-ide";
    char *argv[3] = {};

    IdeLaunch(const QString &fileName, const QByteArray &program) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        // An IDE started from the same folder must not take the file.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder().path()));
        file = sources.filePath(fileName);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the program");
        out.write(program);
        out.close();
        fileArgument = QFile::encodeName(file);
        argv[0] = name;
        argv[1] = fileArgument.data();
        SingleInstanceLaunchCoordinator::TryForwardLaunchToExistingInstanceOrInitialize(
            launchArguments(argc, argv));
    }
};

} // namespace Morvane::Bench
