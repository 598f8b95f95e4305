/*
 * Keeps, reads and removes secrets in the desktop keyring by running QtKeychain jobs on a
 * dedicated thread while the caller blocks. Write(), Read() and Remove() each hand run() a
 * function that makes their job; run() queues it to the thread, waits until a deadline and returns
 * a copy of the answer. Once a keyring proves missing or silent, m_absent makes later calls return
 * at once.
 */
#include "KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

namespace Morvane {

struct KeychainSecretStore::Answer {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

namespace {

// Shared with the job, which may answer after its caller stopped waiting.
struct PendingAnswer {
    QMutex mutex;
    QWaitCondition answered;
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// A session without a reachable keyring service reports OtherError (no D-Bus, no secret
// service), like a missing back end; only a keyring that is there can refuse.
bool meansNoKeyring(QKeychain::Error error) {
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds patience)
    : m_service(std::move(service))
    , m_patience(patience)
    , m_jobParent(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("Keyring"));
    // Functions invoked on this object run on the keyring thread, and the jobs it parents must be
    // created there too.
    m_jobParent->moveToThread(&m_thread);
    m_thread.start();
}

KeychainSecretStore::~KeychainSecretStore() {
    QMetaObject::invokeMethod(m_jobParent.get(),
                              [parent = m_jobParent.release()] { delete parent; });
    m_thread.quit();
    // Destroying a QThread that still runs would abort the program.
    m_thread.wait();
}

std::optional<KeychainSecretStore::Answer>
KeychainSecretStore::run(std::function<QKeychain::Job *(QObject *parent)> makeJob) {
    if (m_absent)
        return std::nullopt;
    const auto pending = std::make_shared<PendingAnswer>();
    // The call is queued, so it may run after the caller gave up. Everything it needs is therefore
    // captured by value, including the key and secret inside makeJob.
    QMetaObject::invokeMethod(m_jobParent.get(), [parent = m_jobParent.get(), makeJob, pending] {
        QKeychain::Job *job = makeJob(parent);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        // Connected without a context object, the handler runs directly on the emitting thread. It
        // copies the result out because the job deletes itself afterwards.
        QObject::connect(job, &QKeychain::Job::finished, [pending](QKeychain::Job *finished) {
            const QMutexLocker lock(&pending->mutex);
            pending->error = finished->error();
            pending->errorString = finished->errorString();
            if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                pending->text = read->textData();
            pending->done = true;
            pending->answered.wakeAll();
        });
        job->start();
    });

    // A fixed deadline, unlike a duration per wait, keeps spurious wake-ups from extending the
    // total time.
    const QDeadlineTimer deadline(m_patience);
    QMutexLocker lock(&pending->mutex);
    // Testing done first also covers an answer that arrived before the wait began.
    while (!pending->done) {
        if (!pending->answered.wait(&pending->mutex, deadline))
            break;
    }
    // Remembering the absence spares later calls another wait of up to m_patience. Other errors,
    // such as a refusal, go back to the caller and leave the keyring in use.
    if (!pending->done || meansNoKeyring(pending->error)) {
        m_absent = true;
        return std::nullopt;
    }
    return Answer{pending->error, pending->errorString, pending->text};
}

bool KeychainSecretStore::Write(const QString &key, const QString &secret) {
    const std::optional<Answer> answer = run([this, key, secret](QObject *parent) {
        auto *job = new QKeychain::WritePasswordJob(m_service, parent);
        job->setKey(key);
        job->setTextData(secret);
        return job;
    });
    // False means there is no keyring, whereas a keyring that refuses makes this throw.
    if (!answer)
        return false;
    if (answer->error != QKeychain::NoError)
        throw SecretStoreError(QStringLiteral("The keyring refused to keep the sign-in: ") +
                               answer->errorString);
    return true;
}

std::optional<QString> KeychainSecretStore::Read(const QString &key) {
    const std::optional<Answer> answer = run([this, key](QObject *parent) {
        auto *job = new QKeychain::ReadPasswordJob(m_service, parent);
        job->setKey(key);
        return job;
    });
    // Unlike Write(), this does not throw on a refusal: an error of any kind reads as no secret.
    if (!answer || answer->error != QKeychain::NoError)
        return std::nullopt;
    return answer->text;
}

// The answer is dropped, so the caller does not learn whether anything was removed.
void KeychainSecretStore::Remove(const QString &key) {
    run([this, key](QObject *parent) {
        auto *job = new QKeychain::DeletePasswordJob(m_service, parent);
        job->setKey(key);
        return job;
    });
}

} // namespace Morvane
