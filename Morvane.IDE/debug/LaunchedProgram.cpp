#include "LaunchedProgram.h"

#include "support/Errors.h"

#include <QFileInfo>

#include <qcoro/qcorosignal.h>

#include <unistd.h>

namespace Morvane {

LaunchedProgram::LaunchedProgram(QString executablePath, QProcessEnvironment environment,
                                 QObject *parent, GroupKill killGroup)
    : QObject(parent)
    , m_executablePath(std::move(executablePath))
    , m_environment(std::move(environment))
    , m_killGroup(std::move(killGroup)) {
    connect(&m_output, &ProgramOutputLines::linesReady, this, &LaunchedProgram::outputLines);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_output.append(ProgramOutputChannel::StandardOutput, m_process.readAllStandardOutput());
    });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_output.append(ProgramOutputChannel::StandardError, m_process.readAllStandardError());
    });
    connect(&m_process, &QProcess::finished, this, &LaunchedProgram::processFinished);
}

LaunchedProgram::~LaunchedProgram() {
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() == QProcess::NotRunning)
        return;
    killOnClose();
    // Only the kernel's tearing down of a killed process is waited for.
    m_process.waitForFinished();
}

QString LaunchedProgram::fileName() const {
    return QFileInfo(m_executablePath).fileName();
}

void LaunchedProgram::start() {
    // An absolute path, so that a bare file name means the current folder's file, never one
    // found on PATH.
    const QFileInfo executable(m_executablePath);
    m_process.setProgram(executable.absoluteFilePath());
    m_process.setArguments({});
    m_process.setWorkingDirectory(executable.absolutePath());
    m_process.setProcessEnvironment(m_environment);
    // Standard input is not the IDE's: in a group of its own, a program reading the IDE's
    // terminal would be stopped by the system; it reads the end of input instead.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start();
    // Returns as soon as the program has been executed or has failed to be.
    if (!m_process.waitForStarted())
        throw IoError(m_executablePath, QStringLiteral("Failed to launch '") + m_executablePath +
                                            QStringLiteral("'."));
    m_processGroup = m_process.processId();
}

QCoro::Task<ProgramStopResult> LaunchedProgram::stop() {
    if (m_processGroup == 0 || m_claim != Claim::None)
        co_return ProgramStopResult{};
    m_claim = Claim::Stop;
    try {
        m_killGroup(m_processGroup);
    } catch (const std::exception &error) {
        m_claim = Claim::None;
        co_return ProgramStopResult{ProgramStopOutcome::Failed, QString::fromUtf8(error.what())};
    }
    co_await qCoro(this, &LaunchedProgram::stopCompleted);
    co_return ProgramStopResult{ProgramStopOutcome::Stopped, QString()};
}

void LaunchedProgram::killOnClose() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_claim == Claim::None)
        m_claim = Claim::Close;
    try {
        m_killGroup(m_processGroup);
    } catch (const std::exception &) {
        // The group is out of reach; the program itself is not.
        m_process.kill();
    }
}

void LaunchedProgram::processFinished() {
    m_output.append(ProgramOutputChannel::StandardOutput, m_process.readAllStandardOutput());
    m_output.append(ProgramOutputChannel::StandardError, m_process.readAllStandardError());
    m_output.finish();
    // Reported from a turn of its own, outside QProcess's signal, so that whoever is told may
    // delete this program.
    switch (m_claim) {
    case Claim::None:
        m_claim = Claim::Exit;
        QMetaObject::invokeMethod(this, &LaunchedProgram::exited, Qt::QueuedConnection);
        break;
    case Claim::Stop:
        QMetaObject::invokeMethod(this, &LaunchedProgram::stopCompleted, Qt::QueuedConnection);
        break;
    case Claim::Exit:
    case Claim::Close:
        break;
    }
}

} // namespace Morvane
