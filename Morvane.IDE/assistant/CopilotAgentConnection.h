#pragma once

#include "AsyncCompletion.h"
#include "JsonRpcFraming.h"

#include "assistant/CancellationToken.h"

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>
#include <optional>

namespace Morvane {

// The agent program's process and the JSON-RPC 2.0 exchange over its standard input and
// output. Answers are matched to calls by id; the agent's own requests, which this IDE does
// not serve, are answered with "method not found". When the agent exits, breaks the framing
// or sends what is not JSON-RPC, every open call fails with the reason and the tail of its
// standard error, and so does every later call. No error text carries the secret.
class CopilotAgentConnection : public QObject {
    Q_OBJECT

public:
    struct Launch {
        QString Program;
        QStringList Arguments;
        QProcessEnvironment Environment;
        QString WorkingDirectory;
    };

    using NotificationHandler =
        std::function<void(const QString &method, const nlohmann::json &params)>;
    using FailureHandler = std::function<void(const QString &reason)>;

    // The part of the agent's standard error kept for error texts.
    static constexpr qsizetype errorTailBytes = 4 * 1024;

    explicit CopilotAgentConnection(QString secret);
    ~CopilotAgentConnection() override;

    // Both run on this object's thread, in the order the agent sent its messages.
    void setNotificationHandler(NotificationHandler handler);
    void setFailureHandler(FailureHandler handler);

    // Starts the program without a shell; CopilotAgentError when it cannot be started.
    QCoro::Task<void> startAsync(Launch launch);
    // The call's result; CopilotAgentError with the agent's message when it answers with an
    // error, OperationCanceledError when the caller stops waiting.
    QCoro::Task<nlohmann::json> callAsync(QString method, nlohmann::ordered_json params,
                                          CancellationToken cancellation);
    // Ends the exchange: the agent's input is closed, and a program that does not then exit is
    // terminated, then killed.
    QCoro::Task<void> closeAsync();

    bool isOpen() const { return !m_failure; }
    QString withoutSecret(QString text) const;

private:
    enum class Ending { CloseInput, Terminate, Kill };

    void end(Ending ending);
    void readOutput();
    void readErrorOutput();
    void processFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void dispatch(const nlohmann::json &message);
    void settleCall(const nlohmann::json &message);
    void send(const nlohmann::ordered_json &message);
    // Closes the exchange for good; the first reason stays.
    void fail(const QString &reason);
    QString withErrorTail(const QString &reason) const;

    const QString m_secret;
    QPointer<QProcess> m_process;
    JsonRpcFrameReader m_reader;
    QByteArray m_errorOutput;
    qint64 m_nextId = 1;
    QHash<qint64, AsyncCompletion<nlohmann::json>> m_calls;
    std::optional<QString> m_failure;
    NotificationHandler m_onNotification;
    FailureHandler m_onFailure;
};

} // namespace Morvane
