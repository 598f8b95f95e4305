#pragma once

#include "SecretStore.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

namespace QKeychain {
class Job;
}

namespace Morvane {

// The desktop's keyring through QtKeychain, never its clear-text fallback. The keyring's
// jobs run on a thread of their own, so a caller waits without turning the UI thread's
// event loop. A keyring that cannot be reached, or has not answered within the patience,
// counts as absent for the rest of the run.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Morvane IDE"),
                                 std::chrono::milliseconds patience = std::chrono::seconds(2));
    ~KeychainSecretStore() override;

    bool Write(const QString &key, const QString &secret) override;
    std::optional<QString> Read(const QString &key) override;
    void Remove(const QString &key) override;

private:
    struct Answer;

    // The job's answer, or none when the keyring is absent or silent.
    std::optional<Answer> run(std::function<QKeychain::Job *(QObject *parent)> makeJob);

    QString m_service;
    std::chrono::milliseconds m_patience;
    bool m_absent = false;
    QThread m_thread;
    std::unique_ptr<QObject> m_jobParent;
};

} // namespace Morvane
