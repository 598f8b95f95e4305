/*
 * Runs the agent as a child process and exchanges framed JSON-RPC messages with it. callAsync
 * files a completion under a fresh id and sends the call; readOutput feeds arriving bytes to the
 * frame reader, and dispatch routes each message to the notification handler, to a refusal or to
 * settleCall, which wakes the matching caller. m_failure is the shared end state: fail sets it
 * once, and from then on calls are refused and no further message is handled. startAsync must
 * finish before the first call, because sending without a running process ends the connection.
 */
#include "CopilotAgentConnection.h"

#include "CopilotAgentError.h"

#include "assistant/AssistantJson.h"
#include "support/Errors.h"

#include <qcoro/qcoroprocess.h>

#include <array>
#include <chrono>

#ifdef Q_OS_UNIX
#include <csignal>

#include <unistd.h>
#endif

namespace Morvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr qint64 methodNotFound = -32601;
constexpr std::chrono::seconds exitWait{3};

// fail compares its reason with this text to tell a deliberate close from a breakdown.
const QString disposedReason = QStringLiteral("The Copilot client was disposed.");

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In "é", the bytes C3 A9, A9 &
// C0 gives 80, while C3 & C0 gives C0.
bool isContinuationByte(char byte) {
    return (uchar(byte) & 0xC0) == 0x80;
}

} // namespace

CopilotAgentConnection::CopilotAgentConnection(QString secret)
    : m_secret(std::move(secret)) {}

// The handlers are dropped first, so fail cannot call into an owner that is itself going away.
// Open calls get the disposed error, and a process still running is killed and given up to one
// second to exit.
CopilotAgentConnection::~CopilotAgentConnection() {
    m_onNotification = nullptr;
    m_onFailure = nullptr;
    fail(disposedReason);
    if (m_process && m_process->state() != QProcess::NotRunning) {
        end(Ending::Kill);
        m_process->waitForFinished(1000);
    }
}

void CopilotAgentConnection::setNotificationHandler(NotificationHandler handler) {
    m_onNotification = std::move(handler);
}

void CopilotAgentConnection::setFailureHandler(FailureHandler handler) {
    m_onFailure = std::move(handler);
}

QCoro::Task<void> CopilotAgentConnection::startAsync(Launch launch) {
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(launch.Program);
    process->setArguments(launch.Arguments);
    process->setProcessEnvironment(launch.Environment);
    process->setWorkingDirectory(launch.WorkingDirectory);
    process->setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_UNIX
    // A group of its own, so that ending it also ends what it started.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    connect(process, &QProcess::readyReadStandardOutput, this, &CopilotAgentConnection::readOutput);
    connect(process, &QProcess::readyReadStandardError, this,
            &CopilotAgentConnection::readErrorOutput);
    connect(process, &QProcess::finished, this, &CopilotAgentConnection::processFinished);
    // Both outcomes settle this one completion, and it is connected before start() so that neither
    // signal can be missed. Errors other than FailedToStart do not settle it.
    const AsyncCompletion<bool> started;
    connect(process, &QProcess::started, this, [started] { started.trySetResult(true); });
    connect(process, &QProcess::errorOccurred, this, [started](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            started.trySetResult(false);
    });
    process->start();
    // This object can be destroyed while the coroutine is suspended, so members may be touched
    // after the co_await only if this pointer is still set.
    const QPointer<CopilotAgentConnection> self(this);
    const bool running = co_await started.wait();
    if (!self)
        throw CopilotAgentError(disposedReason);
    if (!running) {
        const QString reason = QStringLiteral("The Copilot agent could not be started (") +
                               launch.Program + QStringLiteral("): ") + process->errorString();
        fail(reason);
        // Throws the stored text and not the local one, because fail has blanked the secret out of
        // it.
        throw CopilotAgentError(*m_failure);
    }
}

QCoro::Task<json> CopilotAgentConnection::callAsync(QString method, ordered_json params,
                                                    CancellationToken cancellation) {
    if (m_failure)
        throw CopilotAgentError(*m_failure);
    cancellation.throwIfCancellationRequested();
    const qint64 id = m_nextId++;
    const AsyncCompletion<json> answer;
    // Filed before sending, so that a failed write reaches this call too: fail settles the entries
    // of m_calls, and the wait below then throws that error.
    m_calls.insert(id, answer);
    ordered_json call = ordered_json::object();
    call["jsonrpc"] = "2.0";
    call["id"] = id;
    call["method"] = toValidUtf8(method);
    call["params"] = std::move(params);
    send(call);
    const QPointer<CopilotAgentConnection> self(this);
    std::exception_ptr failure;
    json result;
    try {
        result = co_await answer.wait(cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Done after success, error and cancellation alike; the late answer to a cancelled call then
    // finds no entry and is ignored.
    if (self)
        m_calls.remove(id);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<void> CopilotAgentConnection::closeAsync() {
    if (!m_failure) {
        // Closing is no failure of the agent, but open calls and sessions end all the same.
        fail(disposedReason);
    }
    // Asked by closing its input, then told, then forced; each way gets its own wait. The
    // waited-on object is named: GCC 12 mishandles temporaries in awaited expressions.
    static constexpr std::array endings{Ending::CloseInput, Ending::Terminate, Ending::Kill};
    // The process is a child of this object and can be deleted during a wait, which the null check
    // in the loop catches.
    const QPointer<QProcess> process = m_process;
    // Each of the three steps waits up to 3 seconds, so a stubborn agent takes about 9; the loop
    // ends as soon as the process has stopped.
    for (const Ending ending : endings) {
        if (!process || process->state() == QProcess::NotRunning)
            co_return;
        end(ending);
        auto exit = qCoro(process.data());
        co_await exit.waitForFinished(exitWait);
    }
}

void CopilotAgentConnection::end(Ending ending) {
    if (ending == Ending::CloseInput) {
        m_process->closeWriteChannel();
        return;
    }
#ifdef Q_OS_UNIX
    // The whole group: the agent may run beneath a launcher, as npm's starts it.
    if (const qint64 id = m_process->processId(); id > 0) {
        ::kill(-pid_t(id), ending == Ending::Terminate ? SIGTERM : SIGKILL);
        return;
    }
#endif
    if (ending == Ending::Terminate)
        m_process->terminate();
    else
        m_process->kill();
}

QString CopilotAgentConnection::withoutSecret(QString text) const {
    if (!m_secret.isEmpty())
        text.replace(m_secret, QStringLiteral("***"));
    return text;
}

void CopilotAgentConnection::readOutput() {
    if (!m_process)
        return;
    // A chunk may hold part of a frame or several frames, so messages are taken out until no
    // complete one is left.
    m_reader.append(m_process->readAllStandardOutput());
    try {
        // Checked again for each message, because dispatch can itself end the connection, for
        // example when a refusal cannot be written.
        while (!m_failure) {
            const std::optional<json> message = m_reader.next();
            if (!message)
                break;
            dispatch(*message);
        }
    } catch (const InvalidDataError &error) {
        fail(withErrorTail(QStringLiteral("The Copilot agent sent an unreadable message: ") +
                           error.message()));
    }
}

void CopilotAgentConnection::readErrorOutput() {
    if (!m_process)
        return;
    m_errorOutput.append(m_process->readAllStandardError());
    // A secret that begins before the kept tail is still whole, so it can be blanked out.
    const qsizetype kept = errorTailBytes + m_secret.toUtf8().size();
    // With a 40-byte secret the buffer keeps at most 4096 + 40 = 4136 bytes.
    if (m_errorOutput.size() > kept)
        m_errorOutput.remove(0, m_errorOutput.size() - kept);
}

void CopilotAgentConnection::processFinished(int exitCode, QProcess::ExitStatus exitStatus) {
    // Both streams are drained before the exit is reported. Error output comes first so that a
    // failure found in readOutput can quote it, and answers still in the pipe reach their callers
    // before fail ends the open calls.
    readErrorOutput();
    readOutput();
    if (m_failure)
        return;
    fail(withErrorTail(exitStatus == QProcess::NormalExit
                           ? QStringLiteral("The Copilot agent exited with code ") +
                                 QString::number(exitCode) + u'.'
                           : QStringLiteral("The Copilot agent stopped unexpectedly (") +
                                 m_process->errorString() + QStringLiteral(").")));
}

void CopilotAgentConnection::dispatch(const json &message) {
    if (!message.is_object())
        throw InvalidDataError(QStringLiteral("A message is not a JSON object."));
    const json *id = findJsonMember(message, "id");
    if (const json *method = findJsonMember(message, "method")) {
        const QString name = jsonTextOrEmpty(*method, "method");
        // A method with an id is a request that expects an answer; without an id, or with a null
        // one, it is a notification and gets none.
        if (id && !id->is_null()) {
            ordered_json refusal = ordered_json::object();
            refusal["jsonrpc"] = "2.0";
            refusal["id"] = *id;
            refusal["error"] =
                ordered_json{{"code", methodNotFound},
                             {"message", toValidUtf8(QStringLiteral("Method not found: ") + name)}};
            send(refusal);
            return;
        }
        const json *params = findJsonMember(message, "params");
        if (m_onNotification)
            m_onNotification(name, params ? *params : json());
        return;
    }
    if (!id)
        throw InvalidDataError(QStringLiteral("A message is neither a call nor an answer."));
    settleCall(message);
}

void CopilotAgentConnection::settleCall(const json &message) {
    const json &id = message["id"];
    // Ids are issued here as integers, so an answer with another kind of id cannot belong to a
    // call.
    if (!id.is_number_integer())
        return;
    // The entry stays in the map until callAsync resumes and removes it. Settling does not run the
    // waiter's code, so the iterator stays valid below.
    const auto call = m_calls.constFind(id.get<qint64>());
    // An answer nobody waits for any more.
    if (call == m_calls.constEnd())
        return;
    if (const json *error = findJsonMember(message, "error"); error && !error->is_null()) {
        const json *code = findJsonMember(*error, "code");
        const json *text = findJsonMember(*error, "message");
        QString reason = text ? jsonTextOrEmpty(*text, "message") : QString();
        if (reason.isEmpty())
            reason = QStringLiteral("The Copilot agent refused the request.");
        call->trySetException(std::make_exception_ptr(CopilotAgentError(
            withoutSecret(reason), code && code->is_number_integer()
                                       ? std::optional<qint64>(code->get<qint64>())
                                       : std::nullopt)));
        return;
    }
    const json *result = findJsonMember(message, "result");
    // An answer without a result still completes the call, with JSON null.
    call->trySetResult(result ? *result : json());
}

void CopilotAgentConnection::send(const ordered_json &message) {
    if (m_failure)
        return;
    if (!m_process || m_process->state() != QProcess::Running) {
        fail(withErrorTail(QStringLiteral("The Copilot agent is not running.")));
        return;
    }
    const QByteArray frame = frameJsonRpcMessage(message);
    // QProcess buffers what is written, so a full count means the frame was accepted, not that the
    // agent has read it.
    if (m_process->write(frame) != frame.size())
        fail(withErrorTail(QStringLiteral("The Copilot agent's input could not be written: ") +
                           m_process->errorString()));
}

void CopilotAgentConnection::fail(const QString &reason) {
    if (m_failure)
        return;
    // Set before anything else, so that a nested fail returns at once and a call made from the
    // failure handler is refused.
    m_failure = withoutSecret(reason);
    const auto calls = m_calls;
    m_calls.clear();
    for (const AsyncCompletion<json> &call : calls)
        call.trySetException(std::make_exception_ptr(CopilotAgentError(*m_failure)));
    // After a deliberate close the process is left to closeAsync or the destructor; after any
    // other reason it is killed at once.
    if (reason != disposedReason && m_process && m_process->state() != QProcess::NotRunning)
        end(Ending::Kill);
    if (m_onFailure)
        m_onFailure(*m_failure);
}

QString CopilotAgentConnection::withErrorTail(const QString &reason) const {
    QByteArray tail = m_errorOutput;
    const QByteArray secret = m_secret.toUtf8();
    // Blanked out before the cut below, because a secret cut in half would no longer match and its
    // rest would show.
    if (!secret.isEmpty())
        tail.replace(secret, QByteArrayLiteral("***"));
    if (tail.size() > errorTailBytes)
        tail = tail.last(errorTailBytes);
    // The cut can fall inside a character. If it leaves only the A9 of "é", that byte is dropped,
    // as it would decode to a replacement character.
    while (!tail.isEmpty() && isContinuationByte(tail.front()))
        tail.remove(0, 1);
    const QString text = QString::fromUtf8(tail).trimmed();
    if (text.isEmpty())
        return reason;
    return reason + QStringLiteral(" Its error output ends with:\n") + text;
}

} // namespace Morvane
