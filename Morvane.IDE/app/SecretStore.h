#pragma once

#include "support/Errors.h"

#include <QString>

#include <optional>

namespace Morvane {

// The system's per-user secret store, which keeps secrets out of the IDE's files. When
// there is no store (a session without a keyring), nothing is kept and nothing is found.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Keeps the secret under the key. False when there is no store; a SecretStoreError when
    // the store refuses.
    virtual bool Write(const QString &key, const QString &secret) = 0;
    // The secret under the key; none when it is missing, unreadable or there is no store.
    virtual std::optional<QString> Read(const QString &key) = 0;
    // Drops the key's secret when there is one; failures are ignored.
    virtual void Remove(const QString &key) = 0;
};

// The store refused to keep a secret.
class SecretStoreError : public Error {
public:
    using Error::Error;
};

// Keeps nothing: stands in while no store is installed.
class AbsentSecretStore final : public SecretStore {
public:
    bool Write(const QString &, const QString &) override { return false; }
    std::optional<QString> Read(const QString &) override { return std::nullopt; }
    void Remove(const QString &) override {}
};

// Makes the store the one the preferences use (none restores the absent store). It must
// outlive its installation; UI thread only.
void installSecretStore(SecretStore *store);
SecretStore &secretStore();

} // namespace Morvane
