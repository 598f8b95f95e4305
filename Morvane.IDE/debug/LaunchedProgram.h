#pragma once

#include "ProcessGroupKill.h"
#include "ProgramOutputLines.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace Morvane {

// What a stop request came to.
enum class ProgramStopOutcome {
    // This stop ended the program and is the one to report it.
    Stopped,
    // The program's own end, or another stop, claimed it first and reports instead.
    NotOwned,
    // The group could not be killed: the program runs on, stop() can be asked again, and
    // exited() still reports its end.
    Failed,
};

struct ProgramStopResult {
    ProgramStopOutcome outcome = ProgramStopOutcome::NotOwned;
    // Why the kill failed.
    QString errorMessage;
};

// A program started from a built executable: no shell and no arguments, in the executable's
// folder, in a process group of its own so that stopping it also ends what it started. Its end
// is claimed exactly once, by exited() when it ended by itself or by the stop() that ended it,
// so exactly one of them is reported. Everything happens on the thread that owns the object.
class LaunchedProgram : public QObject {
    Q_OBJECT

public:
    using GroupKill = std::function<void(qint64 processGroup)>;

    LaunchedProgram(QString executablePath, QProcessEnvironment environment,
                    QObject *parent = nullptr, GroupKill killGroup = killProcessGroup);
    // A program still running is killed with its group.
    ~LaunchedProgram() override;

    const QString &executablePath() const { return m_executablePath; }
    // The executable's file name, which messages call the program by.
    QString fileName() const;
    // The program's process id, which is also its group's; 0 until it has started.
    qint64 processGroup() const { return m_processGroup; }

    // Raises an error "Failed to launch '<path>'." when no process could be started.
    void start();
    // Kills the program's group and waits for the program's end without blocking the thread.
    QCoro::Task<ProgramStopResult> stop();
    // For closing the IDE: kills a running program's group now; its end is not reported.
    void killOnClose();

signals:
    // Messages lines of the program's output, in batches (see ProgramOutputLines); the last
    // batch comes before the end is reported.
    void outputLines(const QStringList &lines);
    // The program ended by itself and no stop had claimed it. Emitted from a turn of the event
    // loop of its own, so a receiver may delete the program.
    void exited();
    // The program that a stop claimed has ended; that stop() waits for this.
    void stopCompleted();

private:
    enum class Claim { None, Stop, Exit, Close };

    void processFinished();

    const QString m_executablePath;
    const QProcessEnvironment m_environment;
    const GroupKill m_killGroup;
    qint64 m_processGroup = 0;
    Claim m_claim = Claim::None;
    ProgramOutputLines m_output;
    QProcess m_process;
};

} // namespace Morvane
