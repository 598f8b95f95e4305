/*
 * Support for tests that run real programs: it writes shell scripts, polls the files they record
 * to, lists the live processes of a group from Linux's /proc, and logs a launched program's
 * events.
 */
#include "ProgramTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Morvane;

namespace DebugTests {

QString standInDebuggee() {
    return QStringLiteral(MORVANE_STAND_IN_DEBUGGEE);
}

QString writeScript(const QTemporaryDir &folder, const QString &name, const QByteArray &body) {
    const QString path = folder.filePath(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    // Closing flushes the body, so the script is complete before anything runs it.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recordLines(const QString &path) {
    QFile record(path);
    // A file that does not exist yet counts as having no lines, so waitForRecordLine can start
    // polling before the program creates it.
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool waitForRecordLine(const QString &path, const QString &line) {
    return waitUntil([&] { return recordLines(path).contains(line); });
}

QList<qint64> liveProcessesOfGroup(qint64 group) {
    QList<qint64> members;
    const QStringList processes =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        bool isProcess = false;
        const qint64 id = process.toLongLong(&isProcess);
        // Entries of /proc whose names are not numbers are not processes.
        if (!isProcess)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
        // The process may have ended since the folder was listed.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold anything, so read after its end.
        const QByteArray text = stat.readAll();
        // For "12 (a) b) S 1 7 ..." the last parenthesis is the one after b; skipping it and the
        // space leaves S, 1, 7, so the group is field 2.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // Zombies and dead processes keep an entry for a while but no longer run.
        if (fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
            continue;
        if (fields[2].toLongLong() == group)
            members.append(id);
    }
    return members;
}

// The lambdas write to this object, so it must outlive the program's signals. The exit marker goes
// into the same log as the lines, which shows whether output came before the exit.
ProgramEvents::ProgramEvents(LaunchedProgram &program) {
    QObject::connect(&program, &LaunchedProgram::outputLines, &program,
                     [this](const QStringList &lines) {
                         log += lines;
                         ++batches;
                     });
    QObject::connect(&program, &LaunchedProgram::exited, &program, [this] {
        log.append(QStringLiteral("<exited>"));
        ++exited;
    });
}

// Handles events for about 50 ms, so that late ones can arrive before a test checks that nothing
// more happened. The short sleep keeps an idle loop from spinning.
void settle() {
    const QDeadlineTimer limit(50);
    while (!limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace DebugTests
