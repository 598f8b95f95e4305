#pragma once

#include "app/SecretStore.h"
#include "app/UserPreferences.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

namespace Morvane::Testing {

// A secret store in memory; it can play a session without a keyring or a keyring that
// refuses.
class FakeSecretStore final : public SecretStore {
public:
    enum class Mode { Available, Absent, Refusing };

    bool Write(const QString &key, const QString &secret) override;
    std::optional<QString> Read(const QString &key) override;
    void Remove(const QString &key) override;

    Mode mode = Mode::Available;
    QMap<QString, QString> secrets;
    int writes = 0;
};

// The test application's store, emptied and available at the start of every test that
// takes it.
FakeSecretStore &freshSecretStore();

// A fresh, empty data folder for the duration of the object: XDG_DATA_HOME points into it.
class TemporaryDataHome {
public:
    TemporaryDataHome();
    ~TemporaryDataHome();

    QString path() const { return m_folder.path(); }
    // The IDE's folder inside it, and the files the IDE keeps there.
    QString morvaneFolder() const;
    QString preferencesFile() const;
    QString crashLogFile() const;

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// The permission bits of a file or folder (0700).
int modeBits(const QString &path);

// The number of records in a crash log ("====" lines).
int crashRecordCount(const QString &path);

} // namespace Morvane::Testing

namespace Morvane {

// Failures show the record's text form, which hides the token.
inline void PrintTo(const UserPreferences &preferences, std::ostream *out) {
    *out << preferences.toString().toStdString();
}

} // namespace Morvane
