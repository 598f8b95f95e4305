/*
 * Backs the tests of the application with a secret store in memory, a data folder that lasts as
 * long as an object, and small file helpers. The store and the folder each replace something
 * global, the application's store and XDG_DATA_HOME, so tests that use them can't share a process
 * at the same time.
 */
#include "AppTestSupport.h"

#include "app/App.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Morvane::Testing {

// Both failing modes leave before anything is stored, so writes counts only the secrets that were
// kept.
bool FakeSecretStore::Write(const QString &key, const QString &secret) {
    switch (mode) {
    case Mode::Absent:
        return false;
    case Mode::Refusing:
        throw SecretStoreError(QStringLiteral("refused"));
    case Mode::Available:
        break;
    }
    ++writes;
    secrets.insert(key, secret);
    return true;
}

std::optional<QString> FakeSecretStore::Read(const QString &key) {
    // A refusing store doesn't throw here, as Write does; it looks as if the secret were not
    // there.
    if (mode != Mode::Available || !secrets.contains(key))
        return std::nullopt;
    return secrets.value(key);
}

void FakeSecretStore::Remove(const QString &key) {
    if (mode == Mode::Available)
        secrets.remove(key);
}

FakeSecretStore &freshSecretStore() {
    // The application owns the store, so the reference is good only until another store replaces
    // it.
    auto *store = new FakeSecretStore;
    App::current()->setSecretStore(std::unique_ptr<SecretStore>(store));
    return *store;
}

// The old value is read before the body overwrites it. The separate flag tells a variable that was
// unset from one that was empty.
TemporaryDataHome::TemporaryDataHome()
    : m_previous(qgetenv("XDG_DATA_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    EXPECT_TRUE(m_folder.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path()));
}

TemporaryDataHome::~TemporaryDataHome() {
    if (m_hadPrevious)
        qputenv("XDG_DATA_HOME", m_previous);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TemporaryDataHome::morvaneFolder() const {
    return path() + QStringLiteral("/Morvane");
}

QString TemporaryDataHome::preferencesFile() const {
    return morvaneFolder() + QStringLiteral("/preferences.json");
}

QString TemporaryDataHome::crashLogFile() const {
    return morvaneFolder() + QStringLiteral("/Logs/ide-crash.log");
}

QByteArray readBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int modeBits(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // The mask drops the file type but keeps the set-id and sticky bits above 0777.
    return int(status.st_mode & 07777);
}

int crashRecordCount(const QString &path) {
    return int(readBytes(path).count("====\r\n"));
}

} // namespace Morvane::Testing
